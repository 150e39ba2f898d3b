#include "common/permission.h"

#include "common/instance.h"
#include "common/nom.h"
#include "common/reponses_hote.h"

namespace ixo {

namespace {

constexpr FichierReponses fichierCapture{nomFichierCapture, "autorisee", "refusee"};

}  // namespace

SuiteCapture deciderCapture(const Origine& origine, std::string_view nomInstance, std::optional<bool> retenue) {
  // En clair, n'importe qui sur le chemin pourrait glisser sa page sous l'hôte de l'instance.
  if (estOrigineInstance(origine, nomInstance)) return SuiteCapture::accorder;
  // Une autre instance du service, sur son port : la réponse se retient par hôte. Un autre port
  // n'est plus l'instance de personne : la question de chaque fois.
  if (origine.protocole == "https" && origine.port == -1 && estHoteIxo(origine.hote)) {
    if (!retenue) return SuiteCapture::questionIxo;
    return *retenue ? SuiteCapture::accorder : SuiteCapture::refuser;
  }
  return SuiteCapture::questionMoteur;
}

std::optional<bool> captureRetenue(std::string_view hote) { return reponseHote(fichierCapture, hote); }

bool retenirCapture(std::string_view hote, bool autorisee) { return retenirReponseHote(fichierCapture, hote, autorisee); }

std::string texteQuestionCapture(const Origine& origine, std::string_view nomInstance, bool camera, bool micro) {
  const char* quoi = camera && micro ? "votre caméra et votre micro" : camera ? "votre caméra" : "votre micro";
  const std::string qui = origine.opaque() || origine.hote.empty() ? std::string("Une page sans adresse")
                                                                    : "« " + origine.hote + " »";
  std::string texte = qui + " souhaite utiliser " + quoi + ".";
  if (!nomInstance.empty() && !origine.opaque() && estHoteIxo(origine.hote))
    texte += " Ce n’est pas votre instance (" + hoteInstance(nomInstance) + ").";
  return texte;
}

}  // namespace ixo
