// Le fichier de l’administrateur sur des octets quelconques : pas de plantage, et ce qui est
// retenu obéit à la règle (une instance normalisée, jamais de verrou sans elle), ce qui est
// écarté a toujours sa ligne, et chaque ligne tient sur une ligne.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/nom.h"
#include "common/reglages_admin.h"

namespace {

void verifier(std::string_view texte) {
  const auto lu = ixo::decoderReglagesAdmin(texte, "admin.json");
  const auto& r = lu.reglages;
  if (r.verrouillee && r.instance.empty()) std::abort();
  if (!r.instance.empty()) {
    const auto n = ixo::normaliser(r.instance);
    if (!n || n.valeur() != r.instance) std::abort();
  }
  if (r == ixo::ReglagesAdmin{} && lu.journal.empty() && texte.find_first_not_of(" \t\r\n{}") != std::string_view::npos &&
      texte.find('"') == std::string_view::npos)
    std::abort();  // rien de pris, rien de dit, sur autre chose qu’un objet vide
  for (const auto& ligne : lu.journal)
    if (ligne.find('\n') != std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texte(reinterpret_cast<const char*>(data), size);
  verifier(texte);
  // Les mêmes octets comme valeurs de chaque clé : le fuzzeur atteint vite le tri par clé.
  verifier("{\"instance\":" + texte + ",\"verrouillee\":" + texte + ",\"proposerInstallation\":" + texte + "}");
  verifier("{\"instance\":\"" + texte + "\",\"verrouillee\":true}");
  return 0;
}
