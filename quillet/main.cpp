/*
 * Passes the command line to RunQuillet, whose result becomes the exit code.
 */
#include "common/Platform.h"
#include "quillet/Quillet.h"

int main(int argc, char** argv) { return quillet::RunQuillet(common::CommandLineArguments(argc, argv)); }
