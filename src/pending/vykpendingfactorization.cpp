/*
 * Gives the factorization visitor its name and adds no other behaviour here.
 */
#include "pending/vykpendingfactorization.h"

Vyk_BasicFactorization::Vyk_BasicFactorization() { SetName("RTL Factorization"); }

Vyk_BasicFactorization::~Vyk_BasicFactorization() = default;
