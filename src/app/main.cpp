// Lyren: the command line, the window or the headless run.
#include "app/App.h"

int main(int argc, char** argv) {
    return Lyren::RunApp(Lyren::ParseOptions(argc, argv));
}
