#pragma once
// The program's whole run, as `main` calls it: the application object is made inside the run
// and ended before it returns, in the reverse of the order it made things, so that nothing the
// program owns is left to static destructors (whose order against the function-local statics
// made later, such as the hosts' holders, is not the program's to choose).

int RunMerchoraProgram(int argc, char** argv);
