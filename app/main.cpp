// Ortamir10, the windowed program.
#include "app/Program.h"

int main(int argc, char** argv)
{
    return RunOrtamir10(argc, argv);
}
