// ixo-verifier sur un ixo.app construit : les dépendances lues dans les en-têtes Mach-O de
// l’exécutable (faits ici octet par octet, d’après le format publié), et les droits que
// codesign y trouve (un codesign de substitution qui note ce qu’on lui demande).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "main_darwin/verification/bilan.h"
#include "main_darwin/verification/paquet.h"
#include "main_darwin/verification/verification.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t arm64 = 0x0100000c, x86_64 = 0x01000007;
// The first two are given a library command's layout by tranche; uuid is the one value it tests
// for. A constant for another kind of command needs its own branch there, otherwise it would be
// written with a library name.
constexpr std::uint32_t chargeBibliotheque = 0xc, chargeFaible = 0x80000018, uuid = 0x1b;

// Lowest byte first, by shifts, so the result does not depend on the host's byte order: 0x0100000c
// gives 0c 00 00 01.
void petit32(std::string& o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) o += static_cast<char>((v >> (8 * i)) & 0xff);
}
// Same shifts from the top byte down: 0xcafebabe gives ca fe ba be. Only the universal header uses
// it; the slices themselves are little-endian.
void gros32(std::string& o, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) o += static_cast<char>((v >> (8 * i)) & 0xff);
}

struct Commande {
  std::uint32_t cmd;
  std::string nom;  // pour une commande de bibliothèque
};

// Une tranche Mach-O 64 bits : en-tête (magie, processeur, sous-type, exécutable, nombre et
// taille des commandes, drapeaux, réservé), puis chaque commande.
std::string tranche(std::uint32_t processeur, const std::vector<Commande>& commandes, std::uint32_t magie = 0xfeedfacf) {
  // The commands are built before the header, because the header precedes them in the file yet
  // must state their number and total size.
  std::string cmds;
  for (const auto& c : commandes) {
    std::string un;
    // Eight bytes of header and sixteen of content. It names no library, so a reader has to step
    // over it by its size; this is why systeme has four commands but three libraries are expected
    // in the report.
    if (c.cmd == uuid) {
      petit32(un, uuid);
      petit32(un, 24);
      un += std::string(16, '\x5a');
    } else {
      // dylib_command : cmd, cmdsize, décalage du nom (24), horodatage, versions ; le nom
      // terminé par NUL, la commande arrondie à 8 octets.
      const std::size_t taille = (24 + c.nom.size() + 1 + 7) / 8 * 8;
      // For "/usr/lib/libSystem.B.dylib", 26 characters, the size is (24 + 26 + 1 + 7) / 8 * 8 =
      // 56: fields, name, NUL and five bytes of padding.
      petit32(un, c.cmd);
      petit32(un, static_cast<std::uint32_t>(taille));
      // The name starts right after the six 32-bit fields written here; adding a field means
      // changing this offset and the 24 in the size.
      petit32(un, 24);
      petit32(un, 2);
      petit32(un, 0x10000);
      petit32(un, 0x10000);
      un += c.nom;
      // Writes the terminating NUL and the padding at once; the size always leaves room for at
      // least the NUL.
      un.resize(taille, '\0');
    }
    cmds += un;
  }
  // Eight 32-bit fields make a 32-byte header. NomSansFinDansSaCommande counts on that length to
  // find the name inside the slice.
  std::string o;
  petit32(o, magie);
  petit32(o, processeur);
  petit32(o, 0);
  petit32(o, 2);  // MH_EXECUTE
  petit32(o, static_cast<std::uint32_t>(commandes.size()));
  // Taken from the bytes really produced, so a slice is consistent until a test cuts or overwrites
  // it.
  petit32(o, static_cast<std::uint32_t>(cmds.size()));
  petit32(o, 0);
  petit32(o, 0);
  return o + cmds;
}

// Un exécutable universel : en-tête gros-boutiste, une entrée par tranche (processeur,
// sous-type, début, taille, alignement), tranches alignées sur 16 Kio.
std::string universel(const std::vector<std::pair<std::uint32_t, std::string>>& tranches) {
  std::string o;
  gros32(o, 0xcafebabe);
  gros32(o, static_cast<std::uint32_t>(tranches.size()));
  // The first slice starts at 16 KiB, well past the table: 8 bytes plus 20 per slice, so 48 for
  // two.
  std::uint32_t debut = 0x4000;
  std::string corps;
  for (const auto& [processeur, t] : tranches) {
    gros32(o, processeur);
    gros32(o, 0);
    gros32(o, debut);
    gros32(o, static_cast<std::uint32_t>(t.size()));
    // The alignment is written as a power of two: 2^14 is 0x4000, the step used to round debut.
    gros32(o, 14);
    // corps begins at file offset 0x4000, hence the subtraction. The resize fills the gap after
    // the previous slice; on the first turn it asks for zero bytes.
    corps.resize(debut - 0x4000, '\0');
    corps += t;
    // Rounds the end of the slice up to the next 16 KiB. A slice made from systeme is 256 bytes,
    // so (0x4000 + 0x100 + 0x3fff) / 0x4000 * 0x4000 gives 0x8000 for the second one.
    debut = (0x4000 + static_cast<std::uint32_t>(corps.size()) + 0x3fff) / 0x4000 * 0x4000;
  }
  // Done after the loop, once the table is complete: padding it to 0x4000 is what makes the
  // offsets written in the entries true.
  o.resize(0x4000, '\0');
  return o + corps;
}

// The identifier command sits between libraries on purpose of coverage: a reader that stopped at
// it, instead of skipping it, would miss the last two names.
const std::vector<Commande> systeme = {{chargeBibliotheque, "/System/Library/Frameworks/Foundation.framework/Versions/C/Foundation"},
                                       {uuid, ""},
                                       {chargeBibliotheque, "/usr/lib/libc++.1.dylib"},
                                       {chargeBibliotheque, "/usr/lib/libSystem.B.dylib"}};

// One row describes either a success or a failure: with no architectures only erreur is compared,
// otherwise only architectures and etrangeres are.
struct CasMachO {
  const char* nom;
  std::string octets;
  std::vector<std::string> architectures;  // vide : une erreur est attendue
  std::string erreur;
  std::vector<std::string> etrangeres;     // les dépendances hors du système
};

class Dependances : public ::testing::TestWithParam<CasMachO> {};

TEST_P(Dependances, TranchesEtBibliotheques) {
  const auto& c = GetParam();
  const auto lues = ixo::lireDependances(c.octets);
  if (c.architectures.empty()) {
    ASSERT_FALSE(lues);
    EXPECT_EQ(lues.erreur().message, c.erreur);
    return;
  }
  ASSERT_TRUE(lues) << lues.erreur().message;
  // Each foreign library is prefixed with its architecture, so a name found in the wrong slice
  // fails the comparison. Order counts as well, for slices and for libraries.
  std::vector<std::string> archs, etrangeres;
  for (const auto& t : lues.valeur()) {
    archs.push_back(t.architecture);
    for (const auto& d : t.dependances)
      if (!ixo::dependanceSysteme(d)) etrangeres.push_back(t.architecture + " " + d);
  }
  EXPECT_EQ(archs, c.architectures);
  EXPECT_EQ(etrangeres, c.etrangeres);
}

// A length beyond the end leaves the string whole. At 60, a slice keeps its 32-byte header and 28
// bytes of its first command, while the header still announces 224 bytes of commands. At 0x4100,
// the universal file ends exactly with its first slice and the second, at 0x8000, is gone.
std::string tronque(std::string s, std::size_t n) { return s.substr(0, n); }

// The last argument turns nom into the test's name, so each nom must be unique and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    MachO, Dependances,
    ::testing::Values(
        CasMachO{"universel_du_systeme", universel({{arm64, tranche(arm64, systeme)}, {x86_64, tranche(x86_64, systeme)}}),
                 {"arm64", "x86_64"}, "", {}},
        CasMachO{"une_seule_architecture", tranche(x86_64, systeme), {"x86_64"}, "", {}},
        // Ce que pkg-config donnait sur un Mac : la dylib d’un gestionnaire de paquets.
        CasMachO{"dylib_d_un_gestionnaire",
                 universel({{arm64, tranche(arm64, {{chargeBibliotheque, "/usr/lib/libSystem.B.dylib"},
                                                    {chargeBibliotheque, "/opt/homebrew/opt/utf8proc/lib/libutf8proc.3.dylib"}})},
                            {x86_64, tranche(x86_64, systeme)}}),
                 {"arm64", "x86_64"}, "", {"arm64 /opt/homebrew/opt/utf8proc/lib/libutf8proc.3.dylib"}},
        CasMachO{"chargement_faible_et_rpath",
                 tranche(arm64, {{chargeFaible, "@rpath/libpsl.5.dylib"}, {chargeBibliotheque, "/usr/local/lib/liburiparser.1.dylib"}}),
                 {"arm64"}, "", {"arm64 @rpath/libpsl.5.dylib", "arm64 /usr/local/lib/liburiparser.1.dylib"}},
        CasMachO{"pas_un_executable", "#!/bin/sh\necho ixo\n", {}, "pas un exécutable Mach-O", {}},
        CasMachO{"vide", "", {}, "pas un exécutable Mach-O", {}},
        CasMachO{"trente_deux_bits", tranche(x86_64, systeme, 0xfeedface), {}, "tranche 32 bits", {}},
        CasMachO{"commandes_tronquees", tronque(tranche(arm64, systeme), 60), {}, "commandes de chargement tronquées", {}},
        CasMachO{"tranche_hors_du_fichier",
                 tronque(universel({{arm64, tranche(arm64, systeme)}, {x86_64, tranche(x86_64, systeme)}}), 0x4100), {},
                 "tranche hors du fichier", {}}),
    [](const ::testing::TestParamInfo<CasMachO>& i) { return std::string(i.param.nom); });

TEST(Dependances, NomSansFinDansSaCommande) {
  // The header is 32 bytes and the command 56, so 88 in all. The loop below starts at 32 + 24 + 26
  // = 82, the NUL, and overwrites the last six bytes. The 26 is the length of this very path and
  // must follow it if it changes.
  std::string t = tranche(arm64, {{chargeBibliotheque, "/usr/lib/libSystem.B.dylib"}});
  // Le NUL et le bourrage remplacés : le nom déborderait de sa commande.
  for (std::size_t i = 32 + 24 + 26; i < t.size(); ++i) t[i] = 'x';
  const auto lues = ixo::lireDependances(t);
  ASSERT_FALSE(lues);
  EXPECT_EQ(lues.erreur().message, "nom de bibliothèque sans fin");
}

// The refused rows rule out a simple prefix test: /usr/libexec shows that the slash after lib
// counts, and the path with ".." starts with /usr/lib/ but leaves it. Paths relative to @rpath or
// @executable_path are refused too, as is the empty one.
TEST(Dependances, SystemeSeulement) {
  struct Cas {
    const char* chemin;
    bool systeme;
  } cas[] = {
      {"/usr/lib/libSystem.B.dylib", true},
      {"/System/Library/Frameworks/Foundation.framework/Versions/C/Foundation", true},
      {"/usr/local/lib/libpsl.5.dylib", false},
      {"/usr/libexec/x.dylib", false},
      {"/usr/lib/../local/lib/x.dylib", false},
      {"@rpath/libutf8proc.3.dylib", false},
      {"@executable_path/../Frameworks/x.dylib", false},
      {"/opt/homebrew/lib/liburiparser.1.dylib", false},
      {"", false},
  };
  for (const auto& c : cas) EXPECT_EQ(ixo::dependanceSysteme(c.chemin), c.systeme) << c.chemin;
}

// Leaves the plist element open: whatever is appended has to close it with </plist>.
const std::string enteteListe =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
    "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n";
const std::string droitsIxo = enteteListe +
                              "<dict>\n\t<key>com.apple.security.device.audio-input</key>\n\t<true/>\n"
                              "\t<key>com.apple.security.device.camera</key>\n\t<true/>\n</dict>\n</plist>\n";

TEST(Droits, ListeDeProprietes) {
  auto lus = ixo::lireDroits(droitsIxo);
  ASSERT_TRUE(lus) << lus.erreur().message;
  EXPECT_EQ(lus.valeur(), ixo::droitsAttendus);
  // Booleans keep their value as text, the other kinds are reduced to the name of their type. The
  // list also tries a space inside a tag, an entity, nested arrays, and an inner dictionary whose
  // key k must not surface as a right.
  lus = ixo::lireDroits(enteteListe +
                        "<dict><key>com.apple.security.cs.disable-library-validation</key><true />"
                        "<key>com.apple.security.device.camera</key><false/>"
                        "<key>com.apple.application-identifier</key><string>EQUIPE.a&amp;b</string>"
                        "<key>keychain-access-groups</key><array><string>x</string><array><string>y</string></array></array>"
                        "<key>com.apple.developer.associated-domains</key><dict><key>k</key><true/></dict>"
                        "</dict></plist>");
  ASSERT_TRUE(lus) << lus.erreur().message;
  EXPECT_EQ(lus.valeur(), (std::map<std::string, std::string>{{"com.apple.security.cs.disable-library-validation", "true"},
                                                              {"com.apple.security.device.camera", "false"},
                                                              {"com.apple.application-identifier", "string"},
                                                              {"keychain-access-groups", "array"},
                                                              {"com.apple.developer.associated-domains", "dict"}}));
  // An empty dictionary is a valid list with no rights, which must stay distinct from text that
  // cannot be read.
  lus = ixo::lireDroits(enteteListe + "<dict/></plist>");
  ASSERT_TRUE(lus);
  EXPECT_TRUE(lus.valeur().empty());
  // In turn: nothing at all, text without a list, a dictionary never closed, and a key cut in the
  // middle.
  for (const char* faux : {"", "Executable=/x/ixo.app", "<dict><key>a</key>", "<dict><key>a</key><true/><key>b"})
    EXPECT_FALSE(ixo::lireDroits(faux)) << faux;
}

// Un ixo.app dans un dossier temporaire, et un codesign qui note ses arguments.
class PaquetConstruit : public ::testing::Test {
 protected:
  // The process number keeps test processes running at the same time apart. The folder is wiped
  // first, since an interrupted run may have left one under the same number.
  void SetUp() override {
    racine_ = fs::temp_directory_path() / ("ixo-verif-paquet-" + std::to_string(::getpid()));
    fs::remove_all(racine_);
    fs::create_directories(racine_ / "ixo.app/Contents/MacOS");
    executable(universel({{arm64, tranche(arm64, systeme)}, {x86_64, tranche(x86_64, systeme)}}));
  }
  void TearDown() override { fs::remove_all(racine_); }

  void executable(const std::string& octets) {
    // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
    // before the verifier opens the file.
    std::ofstream(racine_ / "ixo.app/Contents/MacOS/ixo", std::ios::binary) << octets;
  }
  // Le corps d’un script : $1… les arguments ; il les note dans codesign.args.
  std::string codesign(const std::string& corps) {
    const fs::path outil = racine_ / "codesign";
    // Arguments are noted one per line before corps runs, so a call that then fails is recorded
    // too. They are appended, and calling codesign again does not erase the earlier ones.
    std::ofstream(outil) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> \"$(dirname \"$0\")/codesign.args\"\n" << corps;
    fs::permissions(outil, fs::perms::owner_all);
    return outil.string();
  }
  // Runs one whole verification and returns its report as text. The stream is given before the
  // checks, which write to it, and is read only after conclure; rewind is also what allows reading
  // after writing. The temporary file disappears with fclose.
  std::string bilan(const std::string& outil) {
    std::FILE* f = std::tmpfile();
    ixo::commencerBilan(f);
    ixo::verifierPaquet((racine_ / "ixo.app").string(), outil);
    ixo::conclure();
    std::rewind(f);
    std::string t;
    // The character is held in an int so that no byte can be mistaken for EOF.
    for (int c; (c = std::fgetc(f)) != EOF;) t += static_cast<char>(c);
    std::fclose(f);
    return t;
  }
  // Gives an empty string if the substitute tool was never run, as the file is then absent.
  std::string arguments() {
    std::ifstream f(racine_ / "codesign.args");
    std::ostringstream o;
    o << f.rdbuf();
    return o.str();
  }
  // Replaces the previous list. The scripts read it when they run, so it has to be written before
  // bilan is called.
  void ecrireDroits(const std::string& texte) { std::ofstream(racine_ / "droits.plist") << texte; }

  fs::path racine_;
};

TEST_F(PaquetConstruit, DependancesEtDroitsAttendus) {
  ecrireDroits(droitsIxo);
  const std::string texte = bilan(codesign("cat \"$(dirname \"$0\")/droits.plist\"\n"));
  // The full report is compared: one line per slice, one for the rights, then the count, so an
  // additional line would fail here.
  EXPECT_EQ(texte,
            "ok    dépendances de ixo.app, arm64 : 3 bibliothèques, toutes du système\n"
            "ok    dépendances de ixo.app, x86_64 : 3 bibliothèques, toutes du système\n"
            "ok    droits de la signature : com.apple.security.device.audio-input, com.apple.security.device.camera\n"
            "3 vérifications, 0 échec\n");
  // Equality also proves that the tool was run once: with the first form accepted, no second
  // attempt is made.
  EXPECT_EQ(arguments(), "-d\n--entitlements\n-\n--xml\n" + (racine_ / "ixo.app").string() + "\n");
}

// Avant macOS 12, codesign ne connaît pas --xml ; « :- » donne la même liste.
TEST_F(PaquetConstruit, CodesignSansXml) {
  ecrireDroits(droitsIxo);
  // The spaces around $* let --xml match only as a whole argument. The script refuses that form
  // and answers the other one.
  const std::string texte = bilan(codesign("case \" $* \" in *' --xml '*) exit 1;; esac\ncat \"$(dirname \"$0\")/droits.plist\"\n"));
  EXPECT_NE(texte.find("ok    droits de la signature : com.apple.security.device.audio-input, com.apple.security.device.camera\n"),
            std::string::npos)
      << texte;
  // A search rather than an equality, since the refused first call is in the notes as well.
  EXPECT_NE(arguments().find("-d\n--entitlements\n:-\n" + (racine_ / "ixo.app").string() + "\n"), std::string::npos)
      << arguments();
}

TEST_F(PaquetConstruit, DroitsEnTropOuManquants) {
  // One right too many, one missing, and one present but false. The reported rights come sorted by
  // key, not in list order: in the first row the cs right is written last and expected first. The
  // last two lines stop early, so only their beginning is checked.
  struct Cas {
    std::string liste;
    std::string ligne;
  } cas[] = {
      {enteteListe + "<dict><key>com.apple.security.device.audio-input</key><true/><key>com.apple.security.device.camera</key>"
                     "<true/><key>com.apple.security.cs.disable-library-validation</key><true/></dict></plist>",
       "ÉCHEC droits de la signature : com.apple.security.cs.disable-library-validation, "
       "com.apple.security.device.audio-input, com.apple.security.device.camera ; attendus : "
       "com.apple.security.device.audio-input, com.apple.security.device.camera\n"},
      {enteteListe + "<dict><key>com.apple.security.device.camera</key><true/></dict></plist>",
       "ÉCHEC droits de la signature : com.apple.security.device.camera ; attendus : "},
      {enteteListe + "<dict><key>com.apple.security.device.audio-input</key><false/><key>com.apple.security.device.camera</key>"
                     "<true/></dict></plist>",
       "ÉCHEC droits de la signature : com.apple.security.device.audio-input = false, com.apple.security.device.camera ; "},
  };
  for (const auto& c : cas) {
    ecrireDroits(c.liste);
    const std::string texte = bilan(codesign("cat \"$(dirname \"$0\")/droits.plist\"\n"));
    EXPECT_NE(texte.find(c.ligne), std::string::npos) << texte;
  }
}

TEST_F(PaquetConstruit, NonSigneOuExecutableEtranger) {
  // A tool that fails and, below, a tool that does not exist must both be reported as an absence
  // of rights.
  std::string texte = bilan(codesign("echo 'code object is not signed at all' >&2\nexit 1\n"));
  EXPECT_NE(texte.find("ÉCHEC droits de la signature : aucun : ixo.app n’est pas signé avec "
                       "main_darwin/bundle/ixo.entitlements\n"),
            std::string::npos)
      << texte;
  texte = bilan((racine_ / "codesign-absent").string());
  EXPECT_NE(texte.find("ÉCHEC droits de la signature : aucun"), std::string::npos) << texte;
  // Only the arm64 slice gets a foreign library; the x86_64 line must remain a success, which
  // shows that slices are judged separately.
  executable(universel({{arm64, tranche(arm64, {{chargeBibliotheque, "/usr/lib/libSystem.B.dylib"},
                                                {chargeBibliotheque, "/opt/homebrew/opt/libpsl/lib/libpsl.5.dylib"}})},
                        {x86_64, tranche(x86_64, systeme)}}));
  ecrireDroits(droitsIxo);
  texte = bilan(codesign("cat \"$(dirname \"$0\")/droits.plist\"\n"));
  EXPECT_NE(texte.find("ÉCHEC dépendances de ixo.app, arm64 : hors du système : /opt/homebrew/opt/libpsl/lib/libpsl.5.dylib\n"),
            std::string::npos)
      << texte;
  EXPECT_NE(texte.find("ok    dépendances de ixo.app, x86_64 : 3 bibliothèques, toutes du système\n"), std::string::npos)
      << texte;
  fs::remove(racine_ / "ixo.app/Contents/MacOS/ixo");
  texte = bilan(codesign("cat \"$(dirname \"$0\")/droits.plist\"\n"));
  // The text stops before the cause, which depends on the system.
  EXPECT_NE(texte.find("ÉCHEC exécutable de ixo.app : illisible : "), std::string::npos) << texte;
}

}  // namespace
