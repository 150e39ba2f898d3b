#include "common/zoom_memoire.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "common/config.h"
#include "common/json_lecture.h"
#include "common/json_texte.h"
#include "common/nombres.h"
#include "common/zoom.h"

namespace ixo {
namespace {

// Un nom d'hôte tient en 253 octets : une clé plus longue n'est pas une instance.
constexpr size_t cleMax = 253;

bool facteurGardable(double z) { return std::isfinite(z) && z >= zoomMin && z <= zoomMax && z != 1.0; }

}  // namespace

Zooms decoderZooms(std::string_view texte) {
  Zooms zooms;
  if (texte.size() > tailleZoomMax || profondeurJson(texte, 4) > 1) return zooms;
  // Le lecteur JSON lit les nombres avec strtod : en locale C, comme ils sont écrits.
  NombresC c;
  const auto borne = bornerNombres(texte);
  const auto json = nlohmann::ordered_json::parse(borne ? std::string_view(*borne) : texte, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return zooms;
  for (const auto& element : json.items()) {
    // Copie nommée : clang refuse une liaison structurée capturée par une lambda (C++20).
    const std::string& cle = element.key();
    const auto& valeur = element.value();
    if (!valeur.is_number()) continue;
    // Hors bornes : un fichier retouché à la main, pas un choix fait ici ; il est ignoré.
    if (!facteurGardable(valeur.get<double>())) {
      std::erase_if(zooms, [&](const auto& z) { return z.first == cle; });
      continue;
    }
    zooms = avecZoom(std::move(zooms), cle, valeur.get<double>());
  }
  return zooms;
}

std::string encoderZooms(const Zooms& zooms) {
  if (zooms.empty()) return "{}";
  std::string s = "{\n";
  for (size_t i = 0; i < zooms.size(); ++i) {
    s += "  ";
    ajouterJsonChaine(s, zooms[i].first);
    s += ": " + texteDecimal(zooms[i].second);
    s += i + 1 < zooms.size() ? ",\n" : "\n";
  }
  return s + "}";
}

Zooms avecZoom(Zooms zooms, std::string_view nom, double facteur) {
  std::erase_if(zooms, [&](const auto& z) { return z.first == nom; });
  if (nom.empty() || nom.size() > cleMax || !std::isfinite(facteur)) return zooms;
  facteur = std::clamp(arrondiZoom(facteur), zoomMin, zoomMax);
  if (!facteurGardable(facteur)) return zooms;
  zooms.emplace_back(std::string(nom), facteur);
  if (zooms.size() > instancesZoomMax)
    zooms.erase(zooms.begin(), zooms.begin() + static_cast<std::ptrdiff_t>(zooms.size() - instancesZoomMax));
  return zooms;
}

double zoomDe(const Zooms& zooms, std::string_view nom) {
  for (const auto& [n, z] : zooms)
    if (n == nom) return z;
  return 1.0;
}

Zooms lireZooms() {
  std::string texte;
  if (!lireFichierReglages(nomFichierZoom, texte, tailleZoomMax)) return {};
  return decoderZooms(texte);
}

double zoomMemorise(const std::string& nom) { return zoomDe(lireZooms(), nom); }

void memoriserZoom(const std::string& nom, double facteur) {
  const Zooms avant = lireZooms();
  const Zooms apres = avecZoom(avant, nom, facteur);
  // Rien ne change : pas d'écriture (ni de fichier créé pour dire « aucun zoom »).
  if (apres == avant) return;
  ecrireFichierReglages(nomFichierZoom, encoderZooms(apres));
}

}  // namespace ixo
