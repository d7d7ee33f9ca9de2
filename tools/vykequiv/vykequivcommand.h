// vykequiv: the equivalence check of the tests as a command, for comparing a
// netlist with what the flow made of it.
//
//   vykequiv ORIGINAL REWRITTEN [--cycles N] [--seed S]
//            [--resolutions R] [--bus-delimiter XY]
//
// Reads both netlist files, drives them with the same random inputs for N
// cycles (seed S) and compares every output of the original's top block
// after every change of the inputs and every clock step, as
// equivalence/vykequivalence.h does: a different known value is a difference;
// an unknown where the original knows the bit is one only when one of R
// resolved runs of REWRITTEN gives another value. Prints the first
// difference (cycle, step, output, the values) or how many output bits it
// compared, and, when REWRITTEN knew fewer bits, how many and where first.
// A run that compared no output bit is no pass: it has a status of its own.
#ifndef VYK_VYKEQUIV_EQUIVCOMMAND_H
#define VYK_VYKEQUIV_EQUIVCOMMAND_H

#include <iosfwd>
#include <string>
#include <vector>

// Exit statuses of vykequiv.
enum Vyk_EquivStatus {
    VYK_EQUIV_EQUIVALENT = 0,
    VYK_EQUIV_DIFFERENT = 1,
    // A file unreadable, a port missing or changed, bad arguments, or a
    // verdict of equivalence that could not be written.
    VYK_EQUIV_NOT_COMPARABLE = 2,
    // No difference, but no output bit was compared either (the original
    // never knew one, or has no output): the run proved nothing.
    VYK_EQUIV_NOTHING_COMPARED = 3
};

// Runs vykequiv on its arguments (without the program name); the verdict
// goes to `out`, errors and the evaluator's notes to `err`.
int Vyk_RunEquivCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

#endif
