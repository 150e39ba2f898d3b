// NSWorkspace et NSEvent : ce que le système ouvrirait, et les touches tenues.
#include "tests/mac/plateforme/appkit/interne_appkit.h"

namespace sim {
namespace {

struct EtatEspace {
  id partage = nullptr;
  std::vector<std::string> ouvertes;
  std::vector<std::vector<std::string>> revelees;
};
EtatEspace& etatE() {
  static EtatEspace* e = new EtatEspace;
  return *e;
}

id sharedWorkspace(id self, SEL) {
  if (!etatE().partage) etatE().partage = allouerInstance(static_cast<Class>(self));
  return etatE().partage;
}
BOOL openURL(id, SEL, id url) {
  if (!url) return NO;
  etatE().ouvertes.push_back(comme<Url>(url)->texte);
  return reponses().ouvertureReussie ? YES : NO;
}
void activateFileViewerSelectingURLs(id, SEL, id urls) {
  if (!urls) abandonner("-[NSWorkspace activateFileViewerSelectingURLs:] : nil");
  etatE().revelees.push_back(textesURL(urls));
}

NSUInteger modifierFlags(id, SEL) { return reponses().modificateurs; }

}  // namespace

void enregistrerEspace() {
  Classe<>("NSWorkspace", "NSObject")
      .filPrincipal()
      .deClasse<&sharedWorkspace>("sharedWorkspace")
      .instance<&openURL>("openURL:")
      .instance<&activateFileViewerSelectingURLs>("activateFileViewerSelectingURLs:")
      .enregistrer();
  Classe<>("NSEvent", "NSObject").deClasseToutFil<&modifierFlags>("modifierFlags").enregistrer();
}

void remettreEspace() {
  etatE().ouvertes.clear();
  etatE().revelees.clear();
}

std::vector<std::string> adressesOuvertes() { return etatE().ouvertes; }
std::vector<std::vector<std::string>> fichiersReveles() { return etatE().revelees; }

}  // namespace sim
