/*
 * Inspects a built ixo.app in two independent ways: which libraries its executable loads, and
 * which entitlements its signature carries. For the first, the file is read whole, lireDependances
 * cuts it into slices and lireTranche walks the load commands of each one. For the second, an
 * external codesign tool is run and lireDroits parses the XML it prints. The parsers work on bytes
 * in memory with their bounds checked and return an error on malformed input; the verifier
 * functions turn the outcome into noter lines.
 */
#include "main_darwin/verification/paquet.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>

#include "main_darwin/verification/bilan.h"
#include "main_darwin/verification/verification.h"

// POSIX leaves this declaration to the program. It passes our own environment on to the tool that
// sortieDe starts.
extern char** environ;

namespace ixo {
namespace {

// Le format Mach-O : en-tête universel en gros-boutiste, tranches 64 bits en petit-boutiste
// (les deux architectures d’ixo).
constexpr std::uint32_t universel = 0xcafebabe;
constexpr std::uint32_t universel64 = 0xcafebabf;
constexpr std::uint32_t macho64 = 0xfeedfacf;
constexpr std::uint32_t macho32 = 0xfeedface;
// This bit is part of the command number, so the comparison must include it: 0x18 becomes
// 0x80000018.
constexpr std::uint32_t dyldRequis = 0x80000000;  // LC_REQ_DYLD
// Les commandes qui chargent une bibliothèque : LC_LOAD_DYLIB, LC_LOAD_WEAK_DYLIB,
// LC_REEXPORT_DYLIB, LC_LAZY_LOAD_DYLIB, LC_LOAD_UPWARD_DYLIB.
constexpr std::uint32_t commandesBibliotheque[] = {0xc, 0x18 | dyldRequis, 0x1f | dyldRequis, 0x20,
                                                   0x23 | dyldRequis};

std::optional<std::uint32_t> lire32(std::string_view o, std::size_t a, bool grosBoutiste) {
  // Testing a first keeps the subtraction from wrapping, and a + 4 is never computed, so a huge
  // offset cannot overflow.
  if (a > o.size() || o.size() - a < 4) return std::nullopt;
  const auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(o[a + i])); };
  return grosBoutiste ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
}

std::optional<std::uint64_t> lire64(std::string_view o, std::size_t a, bool grosBoutiste) {
  // h and l are the first and second words in file order. In little-endian the first is the low
  // half, hence the swap below.
  const auto h = lire32(o, a, grosBoutiste), l = lire32(o, a + 4, grosBoutiste);
  if (!h || !l) return std::nullopt;
  return grosBoutiste ? (std::uint64_t{*h} << 32 | *l) : (std::uint64_t{*l} << 32 | *h);
}

std::string architecture(std::uint32_t processeur) {
  if (processeur == 0x0100000c) return "arm64";   // CPU_TYPE_ARM64
  if (processeur == 0x01000007) return "x86_64";  // CPU_TYPE_X86_64
  return "processeur " + std::to_string(processeur);
}

Resultat<Tranche> lireTranche(std::string_view o) {
  // Read as little-endian, the bytes CF FA ED FE give 0xfeedfacf.
  const auto magie = lire32(o, 0, false);
  if (magie == macho32) return Erreur{"tranche 32 bits"};
  if (magie != macho64) return Erreur{"pas un exécutable Mach-O"};
  const auto processeur = lire32(o, 4, false), commandes = lire32(o, 16, false), taille = lire32(o, 20, false);
  if (!processeur || !commandes || !taille) return Erreur{"en-tête Mach-O tronqué"};
  constexpr std::size_t entete = 32;
  // min keeps the subtraction from wrapping when the slice is shorter than the header: with 28
  // bytes the room left is 0, and any non-zero size is refused.
  if (*taille > o.size() - std::min(o.size(), entete)) return Erreur{"commandes de chargement tronquées"};
  Tranche t{architecture(*processeur), {}};
  std::size_t a = entete;
  const std::size_t fin = entete + *taille;
  for (std::uint32_t i = 0; i < *commandes; ++i) {
    const auto cmd = lire32(o, a, false), tailleCmd = lire32(o, a + 4, false);
    // The minimum of 8 covers the two words just read and makes the loop advance. The upper bound
    // keeps a <= fin, so fin - a does not wrap on the next turn.
    if (!cmd || !tailleCmd || *tailleCmd < 8 || *tailleCmd > fin - a) return Erreur{"commande de chargement tronquée"};
    for (std::uint32_t c : commandesBibliotheque) {
      if (*cmd != c) continue;
      const auto decalage = lire32(o, a + 8, false);
      // The fixed part of the command takes 24 bytes and the name comes after it. In a 56-byte
      // command with offset 24, the name has 32 bytes, padding included.
      if (!decalage || *decalage < 24 || *decalage >= *tailleCmd) return Erreur{"nom de bibliothèque hors de sa commande"};
      std::string_view nom = o.substr(a + *decalage, *tailleCmd - *decalage);
      const auto nul = nom.find('\0');
      // The terminator must lie inside the command, or the name would run into the next one.
      if (nul == std::string_view::npos) return Erreur{"nom de bibliothèque sans fin"};
      t.dependances.emplace_back(nom.substr(0, nul));
    }
    a += *tailleCmd;
  }
  return t;
}

// Le texte d’un élément XML, entités de base remplacées.
std::string texteXml(std::string_view s) {
  // One pass, so nothing is decoded twice: « &amp;lt; » gives « &lt; », not « < ». An unknown
  // entity is left as it stands.
  std::string t;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '&') {
      t += s[i];
      continue;
    }
    static constexpr std::pair<std::string_view, char> entites[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    bool remplace = false;
    for (const auto& [e, c] : entites)
      if (s.substr(i, e.size()) == e) {
        t += c;
        // One less than the entity's length, because the loop adds the last step itself.
        i += e.size() - 1;
        remplace = true;
        break;
      }
    if (!remplace) t += '&';
  }
  return t;
}

std::size_t sauterBlancs(std::string_view s, std::size_t i) {
  while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\r' || s[i] == '\t')) ++i;
  return i;
}

}  // namespace

Resultat<std::vector<Tranche>> lireDependances(std::string_view o) {
  // The universal header is big-endian, so the first word is read that way here. A plain Mach-O
  // matches neither value and is read as a single slice.
  const auto magie = lire32(o, 0, true);
  if (magie != universel && magie != universel64) {
    auto t = lireTranche(o);
    if (!t) return t.erreur();
    return std::vector<Tranche>{t.valeur()};
  }
  const bool large = magie == universel64;
  const auto nombre = lire32(o, 4, true);
  // The limit also turns away Java class files, which begin with the same four bytes and hold
  // their version, 45 or more, in this place.
  if (!nombre || *nombre == 0 || *nombre > 16) return Erreur{"en-tête universel illisible"};
  std::vector<Tranche> tranches;
  const std::size_t pas = large ? 32 : 20;  // fat_arch_64 ou fat_arch
  for (std::uint32_t i = 0; i < *nombre; ++i) {
    // The entries follow the 8-byte header: the second one starts at 28 with 20-byte entries, at
    // 40 with 32-byte ones.
    const std::size_t a = 8 + i * pas;
    std::optional<std::uint64_t> debut, taille;
    if (large) {
      debut = lire64(o, a + 8, true);
      taille = lire64(o, a + 16, true);
    } else {
      const auto d = lire32(o, a + 8, true), t = lire32(o, a + 12, true);
      if (d) debut = *d;
      if (t) taille = *t;
    }
    // Compared by subtraction, since the sum of two 64-bit values from the file could overflow.
    if (!debut || !taille || *debut > o.size() || *taille > o.size() - *debut) return Erreur{"tranche hors du fichier"};
    // Offsets inside a slice count from its own start, hence the substr. One unreadable slice
    // fails the whole file.
    auto t = lireTranche(o.substr(*debut, *taille));
    if (!t) return t.erreur();
    tranches.push_back(t.valeur());
  }
  return tranches;
}

bool dependanceSysteme(std::string_view chemin) {
  // Ni @rpath, ni @executable_path, ni un gestionnaire de paquets : le système seul.
  return (chemin.starts_with("/usr/lib/") || chemin.starts_with("/System/")) && chemin.find("/../") == std::string_view::npos;
}

Resultat<std::map<std::string, std::string>> lireDroits(std::string_view xml) {
  const auto dict = xml.find("<dict>");
  if (dict == std::string_view::npos) {
    // Une liste vide s’écrit aussi <dict/> : aucun droit.
    if (xml.find("<dict/>") != std::string_view::npos) return std::map<std::string, std::string>{};
    return Erreur{"pas de dictionnaire de droits"};
  }
  std::map<std::string, std::string> droits;
  // i stays just past the last piece consumed: the opening tag here, then each value. A key and
  // its value are read on each turn, until </dict>.
  std::size_t i = dict + 6;
  for (;;) {
    i = sauterBlancs(xml, i);
    if (xml.substr(i, 7) == "</dict>") return droits;
    if (xml.substr(i, 5) != "<key>") return Erreur{"clé attendue dans les droits"};
    const auto finCle = xml.find("</key>", i);
    if (finCle == std::string_view::npos) return Erreur{"clé sans fin dans les droits"};
    const std::string cle = texteXml(xml.substr(i + 5, finCle - i - 5));
    i = sauterBlancs(xml, finCle + 6);
    if (i >= xml.size() || xml[i] != '<') return Erreur{"valeur attendue pour " + cle};
    const auto finBalise = xml.find('>', i);
    if (finBalise == std::string_view::npos) return Erreur{"valeur sans fin pour " + cle};
    std::string_view balise = xml.substr(i + 1, finBalise - i - 1);
    // For <true/> the tag text is « true/ »: the slash marks it as empty, and « true » becomes the
    // value.
    const bool vide = !balise.empty() && balise.back() == '/';
    if (vide) balise.remove_suffix(1);
    while (!balise.empty() && balise.back() == ' ') balise.remove_suffix(1);
    const std::string nom(balise);
    // A closing tag here means that the key had no value.
    if (nom.empty() || nom[0] == '/') return Erreur{"valeur attendue pour " + cle};
    if (vide) {
      droits[cle] = nom;
      i = finBalise + 1;
      continue;
    }
    // Une valeur qui a un contenu : jusqu’à sa balise fermante, les mêmes imbriquées comptées.
    int profondeur = 1;
    std::size_t j = finBalise + 1;
    while (profondeur > 0) {
      const auto ouvre = xml.find("<" + nom, j), ferme = xml.find("</" + nom + ">", j);
      if (ferme == std::string_view::npos) return Erreur{"valeur sans fin pour " + cle};
      if (ouvre != std::string_view::npos && ouvre < ferme && xml.find('>', ouvre) != std::string_view::npos &&
          xml[xml.find('>', ouvre) - 1] != '/') {
        ++profondeur;
        j = ouvre + 1;
      } else {
        --profondeur;
        // The 3 counts « </ » and « > »: </array> is 5 + 3 = 8 characters.
        j = ferme + nom.size() + 3;
      }
    }
    // Only the element's name is kept, not its content. A repeated key keeps its last value.
    droits[cle] = nom;
    i = j;
  }
}

// Compared for equality with the whole map, so an extra entitlement, or one of these set to false,
// fails as a missing one does.
const std::map<std::string, std::string> droitsAttendus = {
    {"com.apple.security.device.audio-input", "true"},
    {"com.apple.security.device.camera", "true"},
};

namespace {

// La sortie standard d’un outil lancé sans interpréteur ; nullopt s’il n’a pas fini à 0.
std::optional<std::string> sortieDe(const std::string& outil, const std::vector<std::string>& arguments) {
  int tube[2];
  if (::pipe(tube) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child, standard output becomes the write end of the pipe and errors are discarded, so
  // sortie receives standard output alone.
  posix_spawn_file_actions_adddup2(&actions, tube[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, tube[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  // The array points into outil and arguments, which must live until the spawn returns. The list
  // must end with a null pointer.
  std::vector<char*> argv{const_cast<char*>(outil.c_str())};
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int e = ::posix_spawn(&pid, outil.c_str(), &actions, nullptr, argv.data(), environ);
  // Our copy of the write end is closed next, before the read: otherwise read would wait for ever
  // for an end of file.
  posix_spawn_file_actions_destroy(&actions);
  ::close(tube[1]);
  std::string sortie;
  if (e == 0) {
    char tampon[4096];
    // The pipe is drained before waitpid, since a tool that filled it would block and never exit.
    for (ssize_t n; (n = ::read(tube[0], tampon, sizeof tampon)) > 0;) sortie.append(tampon, static_cast<std::size_t>(n));
  }
  ::close(tube[0]);
  // No child was started, so there is none to wait for.
  if (e != 0) return std::nullopt;
  int statut = 0;
  while (::waitpid(pid, &statut, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(statut) || WEXITSTATUS(statut) != 0) return std::nullopt;
  return sortie;
}

// A right set to true is shown by its key alone, another as « key = value ».
std::string lister(const std::map<std::string, std::string>& droits) {
  std::string t;
  for (const auto& [cle, valeur] : droits) t += (t.empty() ? "" : ", ") + cle + (valeur == "true" ? "" : " = " + valeur);
  return t.empty() ? "aucun" : t;
}

void verifierDependances(const std::string& executable) {
  std::ifstream f(executable, std::ios::binary);
  if (!f) return noter(false, "exécutable de ixo.app", "illisible : " + executable);
  std::ostringstream o;
  o << f.rdbuf();
  // The temporary string lives until the end of this statement, which is enough: the slices hold
  // their own copies of the names.
  const auto tranches = lireDependances(o.str());
  if (!tranches) return noter(false, "exécutable de ixo.app", tranches.erreur().message);
  for (const auto& t : tranches.valeur()) {
    std::string etrangeres;
    for (const auto& d : t.dependances)
      if (!dependanceSysteme(d)) etrangeres += (etrangeres.empty() ? "" : ", ") + d;
    noter(etrangeres.empty(), "dépendances de ixo.app, " + t.architecture,
          etrangeres.empty() ? std::to_string(t.dependances.size()) + " bibliothèques, toutes du système"
                             : "hors du système : " + etrangeres);
  }
}

void verifierDroits(const std::string& paquet, const std::string& outilCodesign) {
  // --xml depuis macOS 12 ; avant, « :- » donne la même liste sans son en-tête de blob.
  auto sortie = sortieDe(outilCodesign, {"-d", "--entitlements", "-", "--xml", paquet});
  // « <dict » without its bracket matches both the full and the empty dictionary, so an empty list
  // of rights does not trigger the fallback.
  if (!sortie || sortie->find("<dict") == std::string::npos)
    sortie = sortieDe(outilCodesign, {"-d", "--entitlements", ":-", paquet});
  if (!sortie || sortie->find("<dict") == std::string::npos)
    return noter(false, "droits de la signature", "aucun : ixo.app n’est pas signé avec main_darwin/bundle/ixo.entitlements");
  const auto droits = lireDroits(*sortie);
  if (!droits) return noter(false, "droits de la signature", droits.erreur().message);
  noter(droits.valeur() == droitsAttendus, "droits de la signature",
        lister(droits.valeur()) + (droits.valeur() == droitsAttendus ? "" : " ; attendus : " + lister(droitsAttendus)));
}

}  // namespace

void verifierPaquet(const std::string& paquet, const std::string& outilCodesign) {
  verifierDependances(paquet + "/Contents/MacOS/ixo");
  verifierDroits(paquet, outilCodesign);
}

}  // namespace ixo
