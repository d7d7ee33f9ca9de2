/*
 * Runs the command on the arguments after argv[0]; its status becomes the exit status.
 */
#include "vykequivcommand.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    return Vyk_RunEquivCommand(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
