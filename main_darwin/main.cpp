// La coquille macOS : tout le programme part d’ici, sur le fil principal.
#include "main_darwin/lancement.h"

int main(int argc, char** argv) { return ixo::lancer(argc, argv); }
