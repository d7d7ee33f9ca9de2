#ifndef VYK_CHECKERS_ENCODERCHECKER_H
#define VYK_CHECKERS_ENCODERCHECKER_H

#include "checkers/vykgraphchecker.h"

// An encoder needs one one-bit selector per input, and inputs of the
// output's width.
class Vyk_EncoderChecker : public Vyk_GraphChecker {
public:
    Vyk_EncoderChecker();
    ~Vyk_EncoderChecker() override;

    Vyk_CheckResult VisitEncoder(Vyk_HdlOperator::Encoder* op) override;
};

#endif
