/*
 * Carries calls between a page and the native shell, as JSON one way and as JavaScript source the
 * other. decoderMessage bounds and parses a posted text into a messageJS whose parameters stay raw
 * JSON until param reads one; repondreJS turns a result into a script and hands it to the shell's
 * evaluator. The bridge script itself is a resource built once per variant, with or without the
 * token. Text bound for a page passes through ajouterJsonChaine or jsonChaine, which quote it as a
 * literal.
 */
#include "common/pont.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "common/jeton.h"
#include "common/json_lecture.h"
#include "common/json_texte.h"
#include "ressources/ixo_ressources.h"

namespace ixo {

using nlohmann::json;

namespace {

// Texte JSON brut d'une valeur, sans récursion : dump() s'appelle lui-même à chaque niveau
// et une page qui poste quelques centaines de milliers de crochets ferait déborder la pile.
std::string texteBrut(const json& racine) {
  std::string sortie;
  struct Cadre {
    // Points into the tree under racine, which must stay unchanged while the stack is in use.
    const json* valeur;
    json::const_iterator suivant;
    bool premier;
  };
  std::vector<Cadre> pile;
  const auto entrer = [&](const json& v) {
    if (v.is_object() || v.is_array()) {
      sortie += v.is_object() ? '{' : '[';
      pile.push_back({&v, v.cbegin(), true});
    } else {
      // Only scalars get here, so dump does not recurse; the replace handler substitutes invalid
      // UTF-8 where the default one would throw.
      sortie += v.dump(-1, ' ', false, json::error_handler_t::replace);
    }
  };
  entrer(racine);
  // For [1,{"a":2}] the loop writes [ then 1 then a comma, pushes the object, writes it through
  // its closing brace, pops it, and closes the array. An empty container is closed on its first
  // pass.
  while (!pile.empty()) {
    Cadre& c = pile.back();
    if (c.suivant == c.valeur->cend()) {
      sortie += c.valeur->is_object() ? '}' : ']';
      pile.pop_back();
      continue;
    }
    if (!c.premier) sortie += ',';
    c.premier = false;
    if (c.valeur->is_object()) {
      sortie += json(c.suivant.key()).dump(-1, ' ', false, json::error_handler_t::replace);
      sortie += ':';
    }
    const json& enfant = *c.suivant;
    // Advanced before the child is entered, so that this frame resumes at the next sibling.
    ++c.suivant;
    entrer(enfant);  // peut déplacer la pile : c n'est plus lu ensuite
  }
  return sortie;
}

}  // namespace

namespace {

std::string* pontAvec(std::string_view jeton) {
  constexpr std::string_view emplacement = "{{JETON_PONT}}";
  // Never freed: the callers keep it in a static pointer, so the views they return stay valid
  // until the process ends.
  auto* s = new std::string(ressources::pont);
  if (const size_t i = s->find(emplacement); i != std::string::npos) s->replace(i, emplacement.size(), jeton);
  return s;
}

}  // namespace

// The token is read on the first call only; later calls return the same text.
std::string_view scriptPont() {
  static const std::string* script = pontAvec(jetonPont());
  return *script;
}

std::string_view scriptPontSansJeton() {
  static const std::string* script = pontAvec("");
  return *script;
}

// The leading test makes the script do nothing in a document that has no __ixoJeton.
std::string scriptJetonPont(std::string_view origine) {
  std::string s = "window.__ixoJeton&&window.__ixoJeton(";
  ajouterJsonChaine(s, jetonPont());
  s += ',';
  ajouterJsonChaine(s, origine);
  s += ')';
  return s;
}

std::optional<messageJS> decoderMessage(std::string_view texte) {
  // Une page peut poster sans fin : ce qui dépasse est jeté avant que le lecteur n'alloue.
  if (texte.size() > tailleMessageMax) return std::nullopt;
  if (profondeurJson(texte, profondeurMessageMax) > profondeurMessageMax) return std::nullopt;
  const auto borne = bornerNombres(texte);
  // source may view the buffer held by borne, which therefore has to outlive the parse.
  const std::string_view source = borne ? std::string_view(*borne) : texte;
  // With exceptions turned off, malformed text comes back as a discarded value, tested just below.
  const json j = json::parse(source.begin(), source.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;

  messageJS m;
  if (const auto id = j.find("id"); id != j.end() && !id->is_null()) {
    if (id->is_number_unsigned()) {
      // The parser stores non-negative integers as unsigned; 9223372036854775808 would not fit the
      // signed ID, so the whole message is dropped.
      if (id->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
      m.ID = static_cast<int64_t>(id->get<uint64_t>());
    } else if (id->is_number_integer()) {
      m.ID = id->get<int64_t>();
    } else {
      return std::nullopt;  // 1.5, "1", true, [1] : pas un entier
    }
  }
  if (const auto methode = j.find("method"); methode != j.end() && !methode->is_null()) {
    if (!methode->is_string()) return std::nullopt;
    m.Method = methode->get<std::string>();
  }
  if (const auto params = j.find("params"); params != j.end() && !params->is_null()) {
    if (!params->is_array()) return std::nullopt;
    m.Params.reserve(params->size());
    for (const auto& p : *params) m.Params.push_back(texteBrut(p));
  }
  // Un jeton qui n'est pas une chaîne ne vaut rien : le message est écarté ensuite.
  for (auto [cle, champ] : {std::pair{"jeton", &m.Jeton}, std::pair{"accueil", &m.JetonAccueil}}) {
    if (const auto v = j.find(cle); v != j.end() && v->is_string()) *champ = v->get<std::string>();
  }
  return m;
}

// Parses the stored text again to remove quotes and escapes. A number, an object or a missing
// index gives the same empty string as an empty parameter.
std::string param(const messageJS& message, size_t index) {
  if (index >= message.Params.size()) return "";
  const json v = json::parse(message.Params[index], nullptr, false);
  return v.is_string() ? v.get<std::string>() : std::string();
}

// json is pasted in unquoted, so it must already be valid JSON: id 7, true and "a" give
// res(7,true,"a") after the guard.
std::string scriptReponse(int64_t id, bool ok, std::string_view json) {
  std::string s = "window.__ixo&&window.__ixo.res(";
  s += std::to_string(id);
  s += ok ? ",true," : ",false,";
  s += json;
  s += ')';
  return s;
}

std::string scriptNoticeSucces(std::string_view titre, std::string_view texte, std::string_view action) {
  std::string s = "window.__ixoToast&&window.__ixoToast(";
  ajouterJsonChaine(s, titre);
  s += ',';
  ajouterJsonChaine(s, texte);
  s += ',';
  ajouterJsonChaine(s, action);
  s += ')';
  return s;
}

// Calls the same page function as the success notice, but without the third argument, the action.
std::string scriptNoticeEchec(std::string_view titre, std::string_view texte) {
  std::string s = "window.__ixoToast&&window.__ixoToast(";
  ajouterJsonChaine(s, titre);
  s += ',';
  ajouterJsonChaine(s, texte);
  s += ')';
  return s;
}

std::string jsonConfigPage(const config& c) {
  std::string s = "{\"last\":";
  ajouterJsonChaine(s, c.Last);
  s += ",\"recents\":";
  // An absent list is written as null, an empty one as [], so the page can tell them apart.
  if (c.Recents) {
    s += '[';
    for (size_t i = 0; i < c.Recents->size(); ++i) {
      if (i) s += ',';
      ajouterJsonChaine(s, (*c.Recents)[i]);
    }
    s += ']';
  } else {
    s += "null";
  }
  // The name and the network flag are written only along with an error message; set without one,
  // they are left out.
  if (!c.Erreur.empty()) {
    s += ",\"erreur\":";
    ajouterJsonChaine(s, c.Erreur);
    // L'accueil met ce nom dans le champ, et retente une fois au retour du réseau.
    if (!c.ErreurNom.empty()) {
      s += ",\"erreurNom\":";
      ajouterJsonChaine(s, c.ErreurNom);
    }
    if (c.ErreurReseau) s += ",\"erreurReseau\":true";
  }
  s += '}';
  return s;
}

void repondreJS(const EvalJS& evalJS, int64_t id, bool ok, const ValeurReponse& valeur) {
  // 0 is also the default ID of a messageJS, so a message posted without an id gets no reply.
  if (id == 0 || !evalJS) return;
  std::string texte;
  if (const auto* chaine = std::get_if<std::string>(&valeur)) {
    texte = jsonChaine(*chaine);
  } else if (const auto* erreur = std::get_if<Erreur>(&valeur)) {
    texte = jsonChaine(erreur->message);
  } else {
    const std::string reglages = jsonConfigPage(std::get<config>(valeur));
    // Un échec voyage toujours comme chaîne : les réglages y passent en texte.
    texte = ok ? reglages : jsonChaine(reglages);
  }
  evalJS(scriptReponse(id, ok, texte));
}

}  // namespace ixo
