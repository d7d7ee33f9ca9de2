/*
 * Runs the driver on the arguments after argv[0] and exits with its status.
 */
#include "vykinferdriver.h"

#include <string>
#include <vector>

int main(int argc, char** argv) { return Vyk_RunInferDriver(std::vector<std::string>(argv + 1, argv + argc)); }
