#pragma once
// Un écran Xvfb à ce seul processus de test : pour les tests qui tapent de vraies touches ou
// cliquent à l'écran, qu'une fenêtre d'un autre test ouverte à côté ne gêne plus. À appeler
// avant d'initialiser GTK ; l'écran s'arrête avec le processus.
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace essais {

inline bool ecranPrive() {
  int tube[2];
  if (pipe(tube) != 0) return false;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    close(tube[0]);
    // -displayfd : Xvfb choisit un numéro libre et l'écrit quand il est prêt.
    const std::string fd = std::to_string(tube[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24", "-nolisten", "tcp",
           static_cast<char*>(nullptr));
    _exit(127);
  }
  close(tube[1]);
  static pid_t serveur = pid;
  std::atexit([] { kill(serveur, SIGTERM); });
  std::string numero;
  char c;
  while (read(tube[0], &c, 1) == 1 && c != '\n') numero += c;
  close(tube[0]);
  if (numero.empty()) return false;
  setenv("DISPLAY", (":" + numero).c_str(), 1);
  return true;
}

}  // namespace essais
