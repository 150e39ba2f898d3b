/*
 * Stores yes/no answers per host as a small JSON settings file. Both public calls start by
 * decoding that file: a lookup searches the resulting map, while a change updates it and writes it
 * back whole. Nothing is kept here between calls, and lowercased hosts serve as keys throughout.
 */
#include "common/reponses_hote.h"

#include <nlohmann/json.hpp>

#include "common/config.h"
#include "common/json_texte.h"
#include "common/nom.h"
#include "common/origine.h"

namespace ixo {

ReponsesHote decoderReponsesHote(const FichierReponses& f, std::string_view texte) {
  ReponsesHote r;
  if (texte.size() > tailleReponsesMax) return r;
  // With exceptions turned off, malformed text comes back as a discarded value instead of
  // throwing.
  const auto j = nlohmann::json::parse(texte.begin(), texte.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return r;
  for (const auto& [hote, valeur] : j.items()) {
    if (r.size() >= reponsesHoteMax) break;
    if (!valeur.is_string() || !estHoteIxo(hote)) continue;
    const auto v = valeur.get<std::string>();
    // A word that is neither answer leaves the host unanswered. Keys differing only in case share
    // one entry, and the last one visited wins.
    if (v == f.oui || v == f.non) r[minusculesAscii(hote)] = v == f.oui;
  }
  return r;
}

std::string encoderReponsesHote(const FichierReponses& f, const ReponsesHote& reponses) {
  std::string s = "{";
  bool premier = true;
  for (const auto& [hote, oui] : reponses) {
    s += premier ? "\n  " : ",\n  ";
    premier = false;
    ajouterJsonChaine(s, hote);
    s += ": ";
    ajouterJsonChaine(s, oui ? f.oui : f.non);
  }
  // An empty map gives "{}" and a newline, since no entry cleared premier.
  s += premier ? "}\n" : "\n}\n";
  return s;
}

namespace {

ReponsesHote lire(const FichierReponses& f) {
  std::string texte;
  if (!lireFichierReglages(f.nom, texte, tailleReponsesMax)) return {};
  return decoderReponsesHote(f, texte);
}

}  // namespace

std::optional<bool> reponseHote(const FichierReponses& f, std::string_view hote) {
  const auto r = lire(f);
  const auto it = r.find(minusculesAscii(hote));
  // Nullopt means never answered, distinct from a stored no.
  if (it == r.end()) return std::nullopt;
  return it->second;
}

bool retenirReponseHote(const FichierReponses& f, std::string_view hote, bool oui) {
  if (!estHoteIxo(hote)) return false;
  ReponsesHote r = lire(f);
  const std::string cle = minusculesAscii(hote);
  // Plein : la première par ordre alphabétique cède sa place, la question reviendra.
  if (!r.count(cle) && r.size() >= reponsesHoteMax) r.erase(r.begin());
  r[cle] = oui;
  return ecrireFichierReglages(f.nom, encoderReponsesHote(f, r));
}

}  // namespace ixo
