// Guette l'écran X jusqu'à ce qu'une couleur y couvre assez de pixels : le moment où la page
// est visible, vu comme l'utilisateur le verrait, quel que soit le programme qui la peint.
//   guetteur RRGGBB MIN_PIXELS DELAI_S [absente]
// Avec « absente », l'inverse : le moment où la couleur couvre moins de MIN_PIXELS pixels
// (le texte indicatif d'un champ qui s'efface à la première touche).
// Écrit « pret N » une fois branché sur l'écran (N : pixels de la couleur à ce moment, au
// plus MIN_PIXELS), puis « vu <µs> » (horloge monotone), ou « rien » et le code 1 au bout du délai.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

namespace {

long long maintenant() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000000LL + t.tv_nsec / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  const bool absente = argc == 5 && std::string_view(argv[4]) == "absente";
  if (argc != 4 && !absente) {
    std::fprintf(stderr, "usage : guetteur RRGGBB MIN_PIXELS DELAI_S [absente]\n");
    return 2;
  }
  const unsigned long couleur = std::strtoul(argv[1], nullptr, 16) & 0xffffff;
  const long minimum = std::strtol(argv[2], nullptr, 10);
  const long long fin = maintenant() + static_cast<long long>(std::atof(argv[3]) * 1e6);

  Display* ecran = XOpenDisplay(nullptr);
  if (!ecran || !XShmQueryExtension(ecran)) {
    std::fprintf(stderr, "guetteur : pas d'écran X avec MIT-SHM\n");
    return 2;
  }
  const int n = DefaultScreen(ecran);
  const Window racine = RootWindow(ecran, n);
  const int largeur = DisplayWidth(ecran, n), hauteur = DisplayHeight(ecran, n);
  XShmSegmentInfo shm{};
  XImage* image = XShmCreateImage(ecran, DefaultVisual(ecran, n), DefaultDepth(ecran, n), ZPixmap, nullptr, &shm,
                                  largeur, hauteur);
  if (!image || image->bits_per_pixel != 32) {
    std::fprintf(stderr, "guetteur : écran en 24 bits attendu\n");
    return 2;
  }
  shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * hauteur, IPC_CREAT | 0600);
  shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
  shm.readOnly = False;
  XShmAttach(ecran, &shm);
  XSync(ecran, False);
  shmctl(shm.shmid, IPC_RMID, nullptr);  // disparaît avec le dernier détachement

  // Compte jusqu'à MIN_PIXELS, pas au-delà : la réponse est la même, plus tôt.
  auto compter = [&] {
    long compte = 0;
    for (int y = 0; y < hauteur && compte < minimum; ++y) {
      const auto* ligne = reinterpret_cast<const unsigned*>(image->data + static_cast<long>(y) * image->bytes_per_line);
      for (int x = 0; x < largeur; ++x) compte += (ligne[x] & 0xffffff) == couleur;
    }
    return compte;
  };
  XShmGetImage(ecran, racine, image, 0, 0, AllPlanes);
  std::printf("pret %ld\n", compter());
  std::fflush(stdout);

  while (true) {
    const long long avant = maintenant();
    XShmGetImage(ecran, racine, image, 0, 0, AllPlanes);
    const long long apres = maintenant();
    const long compte = compter();
    if (absente ? compte < minimum : compte >= minimum) {
      std::printf("vu %lld\n", (avant + apres) / 2);
      return 0;
    }
    if (apres > fin) {
      std::puts("rien");
      return 1;
    }
    const timespec pause{0, 4'000'000};
    nanosleep(&pause, nullptr);
  }
}
