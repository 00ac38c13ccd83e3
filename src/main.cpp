// kovran: Gerber photoplot data to PostScript, DXF and BLD.
#include "shell/program.h"

int main(int argc, char** argv) { return kovran::RunProgram(argc, argv); }
