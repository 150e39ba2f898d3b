// La plateforme simulée elle-même : le trampoline, les classes, les réserves, les arrêts.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <thread>
#include <vector>

#include "tests/mac/plateforme/banc.h"

using namespace sim;

namespace {

#if defined(__x86_64__)
// Lit al à l’entrée, avant tout prologue : le nombre de registres vectoriels qu’un appel
// variadique annonce.
extern "C" long sonde_al();
// Writing to eax clears the upper half of rax, so the long read by the caller is exactly the value
// of al and carries nothing left over from the trampoline.
asm(R"(
        .text
        .type sonde_al, @function
sonde_al:
        movzbl  %al, %eax
        ret
        .size sonde_al, .-sonde_al
)");
#endif

// Snapshot of what toutes received. The order of the fields matters: toutes fills them by position
// with a braced list, so moving one here means moving it there too.
struct Recu {
  id receveur;
  long entiers[6];
  double reels[10];
  CGRect rect;
  BOOL b;
  // Only the pointer is kept, so the text must outlive the call; the test passes a string literal.
  const char* texte;
};
// Written by toutes and read back by the first trampoline test. Its address also serves as the key
// of a second pool in the ReserveLibere test, where its contents play no part.
Recu recu;

// Plus d’arguments que de registres. x86-64 : deux entiers et deux réels passent sur la
// pile, comme le rectangle, qui ne tient dans aucun registre. AArch64 : x0-x7 et d0-d7
// pleins, deux réels, le rectangle (plus de quatre registres libres), le booléen et le
// texte sur la pile.
double toutes(id self, SEL, long a, long b, long c, long d, long e, long f, double x0, double x1, double x2,
              double x3, double x4, double x5, double x6, double x7, double x8, double x9, CGRect r, BOOL o,
              const char* t) {
  recu = {self, {a, b, c, d, e, f}, {x0, x1, x2, x3, x4, x5, x6, x7, x8, x9}, r, o, t};
  // Adds one real that came in a register to one that came on the stack, so the result alone
  // already depends on both paths: 0.5 + 9.75 = 10.25.
  return x0 + x9;
}
using PrototypeToutes = double (*)(id, SEL, long, long, long, long, long, long, double, double, double, double,
                                   double, double, double, double, double, double, CGRect, BOOL, const char*);

// Sums the n reals after the fixed argument. va_arg checks nothing: the caller must pass at least
// n arguments, all of type double, so 3 has to be written 3.0.
double somme(id, SEL, int n, ...) {
  va_list va;
  va_start(va, n);
  double s = 0;
  for (int i = 0; i < n; ++i) s += va_arg(va, double);
  va_end(va);
  return s;
}

// Sixteen bytes of integers, returned in two registers: rax and rdx on x86-64, x0 and x1 on
// AArch64.
struct DeuxEntiers {
  long a, b;
};
// The same size in reals, returned in xmm0 and xmm1 on x86-64, d0 and d1 on AArch64. The nil test
// uses it to look at the second real register.
struct DeuxReels {
  double x, y;
};
// Trop grande pour deux registres et pas faite de réels seuls : rendue en mémoire, à
// l’adresse que l’appelant donne (rdi caché sur x86-64, x8 sur AArch64).
struct TroisEntiers {
  long a, b, c;
};

// The two factors differ so that swapped arguments or swapped result registers show up: 7 and -9
// must give 14 and -27, in that order.
DeuxEntiers deuxEntiers(id, SEL, long a, long b) { return {a * 2, b * 3}; }
// A weighted sum, not a mean: each of the five reals changes the result, so a single misplaced
// register is seen. With the test's values, (1 + 2 + 3.5 + 4.5) * 0.5 = 5.5.
double moyenne(id, SEL, CGPoint p, CGSize t, double poids) { return (p.x + p.y + t.width + t.height) * poids; }
#if defined(__aarch64__)
// Un rectangle arrive dans d0-d3 ou d4-d7 et repart dans d0-d3.
CGRect reunion(id, SEL, CGRect a, CGRect b, double marge) {
  // Adds the two rectangles field by field, which is not a geometric union. Each result field
  // mixes both arguments and the margin: x is 1 + 0.25 - 0.125 = 1.125, and the width is 30 + 100
  // + 0.125 = 130.125.
  return {{a.origin.x + b.origin.x - marge, a.origin.y + b.origin.y - marge},
          {a.size.width + b.size.width + marge, a.size.height + b.size.height + marge}};
}
// Gives the values back in reverse order, so 1, 2, 3 becomes 3, 2, 1; a result block left as the
// arguments stood would not match.
TroisEntiers troisEntiers(id, SEL, long a, long b, long c) { return {c, b, a}; }
#endif

// Builds the probe class on the first call and keeps it in a static, since a class name can be
// allocated only once. The same class then serves several tests, across the reset done by each
// SetUp.
id classeSonde() {
  static id c = [] {
    Class k = objc_allocateClassPair(objc_getClass("NSObject"), "Sonde", 0);
    // The encoding must follow the C++ signature of toutes argument by argument: d for the result,
    // @ and : for receiver and selector, then six q, ten d, the rectangle, B for the boolean and
    // r* for the constant text.
    EXPECT_TRUE(class_addMethod(k, sel_registerName("toutes:::::::::::::::::::"), reinterpret_cast<IMP>(&toutes),
                                "d@:qqqqqqdddddddddd{CGRect={CGPoint=dd}{CGSize=dd}}Br*"));
    // The encoding stops at the int: Objective-C type strings have no way to describe variadic
    // arguments.
    class_addMethod(k, sel_registerName("somme:"), reinterpret_cast<IMP>(&somme), "d@:i");
#if defined(__x86_64__)
    // Declared without arguments although the test passes it reals: the probe looks only at the
    // count announced in al, never at the values.
    class_addMethod(k, sel_registerName("al"), reinterpret_cast<IMP>(&sonde_al), "q@:");
#endif
    class_addMethod(k, sel_registerName("deuxEntiers::"), reinterpret_cast<IMP>(&deuxEntiers),
                    "{DeuxEntiers=qq}@:qq");
    class_addMethod(k, sel_registerName("moyenne:::"), reinterpret_cast<IMP>(&moyenne),
                    "d@:{CGPoint=dd}{CGSize=dd}d");
#if defined(__aarch64__)
    class_addMethod(k, sel_registerName("reunion:::"), reinterpret_cast<IMP>(&reunion),
                    "{CGRect={CGPoint=dd}{CGSize=dd}}@:{CGRect={CGPoint=dd}{CGSize=dd}}{CGRect={CGPoint=dd}{CGSize=dd}}d");
    class_addMethod(k, sel_registerName("troisEntiers:::"), reinterpret_cast<IMP>(&troisEntiers),
                    "{TroisEntiers=qqq}@:qqq");
#endif
    // The methods are all in place before this call, which is what makes the class available by
    // name.
    objc_registerClassPair(k);
    // A class is itself an object, so it can be handed back as an id and receive messages such as
    // new.
    return static_cast<id>(k);
  }();
  return c;
}

// Gives each test a freshly reset platform and an open autorelease pool. The fixture's own address
// is the key that pairs the opening of the pool with its draining.
class Plateforme : public ::testing::Test {
 protected:
  void SetUp() override {
    reinitialiser();
    ouvrirReserve(this);
  }
  // Frees only what was autoreleased. Objects obtained through new, alloc or chaine belong to the
  // test, which must call relacher or autoliberer itself.
  void TearDown() override { viderReserve(this); }
};

TEST_F(Plateforme, TrampolineTransmetChaqueRegistreEtLaPile) {
  id sonde = envoyer<id>(classeSonde(), selecteur("new"));
  // The fractions are sums of powers of two, so they are exact in a double and can be compared
  // with EXPECT_EQ.
  const CGRect r{{-1.5, 2.25}, {1280, 840.125}};
  // objc_msgSend has to be cast to the exact prototype of the method. The compiler places the
  // arguments according to the type it sees here, and toutes reads them according to its own.
  auto f = reinterpret_cast<PrototypeToutes>(&objc_msgSend);
  // Each value is different, so a swap is visible. 1L << 40 does not fit in 32 bits and would
  // reveal a truncated register, and the negative numbers check that the sign survives.
  double resultat = f(sonde, sel_registerName("toutes:::::::::::::::::::"), 11, -22, 33, 1L << 40, 55, -66, 0.5,
                      1.5, 2.5, 3.5, 4.5, 5.5, 6.5, 7.5, 8.5, 9.75, r, YES, "é");
  EXPECT_EQ(resultat, 0.5 + 9.75);
  EXPECT_EQ(recu.receveur, sonde);
  const long entiers[] = {11, -22, 33, 1L << 40, 55, -66};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(recu.entiers[i], entiers[i]) << i;
  // The reals follow i + 0.5 except the last, which is 9.75 rather than 9.5.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(recu.reels[i], i == 9 ? 9.75 : i + 0.5) << i;
  EXPECT_EQ(recu.rect.origin.x, -1.5);
  EXPECT_EQ(recu.rect.origin.y, 2.25);
  EXPECT_EQ(recu.rect.size.width, 1280);
  EXPECT_EQ(recu.rect.size.height, 840.125);
  EXPECT_EQ(recu.b, YES);
  EXPECT_STREQ(recu.texte, "é");
  relacher(sonde);
}

// Les structures par valeur, les résultats réels et les structures rendues en registres.
TEST_F(Plateforme, TrampolineStructuresParValeurEtResultats) {
  id sonde = envoyer<id>(classeSonde(), selecteur("new"));
  const DeuxEntiers e = envoyer<DeuxEntiers>(sonde, sel_registerName("deuxEntiers::"), 7L, -9L);
  EXPECT_EQ(e.a, 14);
  EXPECT_EQ(e.b, -27);
  // Two small structures of reals and one real: five values that must all arrive in vector
  // registers.
  EXPECT_EQ(envoyer<double>(sonde, sel_registerName("moyenne:::"), CGPoint{1, 2}, CGSize{3.5, 4.5}, 0.5), 5.5);
#if defined(__aarch64__)
  // Pas d’envoi à part pour les structures sur arm64 : objc_msgSend les rend toutes.
  const CGRect r = envoyer<CGRect>(sonde, sel_registerName("reunion:::"), CGRect{{1, 2}, {30, 40}},
                                   CGRect{{0.25, 0.5}, {100, 200}}, 0.125);
  // The first rectangle arrives in the very registers that carry the result, so a trampoline that
  // disturbed d0-d3 on the way in or out would change these four numbers.
  EXPECT_EQ(r.origin.x, 1.125);
  EXPECT_EQ(r.origin.y, 2.375);
  EXPECT_EQ(r.size.width, 130.125);
  EXPECT_EQ(r.size.height, 240.125);
  const TroisEntiers t = envoyer<TroisEntiers>(sonde, sel_registerName("troisEntiers:::"), 1L, 2L, 3L);
  EXPECT_EQ(t.a, 3);
  EXPECT_EQ(t.b, 2);
  EXPECT_EQ(t.c, 1);
#endif
  relacher(sonde);
}

TEST_F(Plateforme, TrampolineTransmetLesArgumentsVariadiques) {
  id sonde = envoyer<id>(classeSonde(), selecteur("new"));
  // The ellipsis must stay in the cast type. On x86-64 it makes the caller announce in al how many
  // vector registers it uses, and a variadic function relies on that to save them before va_arg
  // reads them.
  auto somme3 = reinterpret_cast<double (*)(id, SEL, int, ...)>(&objc_msgSend);
  EXPECT_EQ(somme3(sonde, sel_registerName("somme:"), 3, 1.25, 2.5, 4.0), 7.75);
  auto somme10 = reinterpret_cast<double (*)(id, SEL, int, ...)>(&objc_msgSend);
  // Ten reals are more than the eight vector registers used for arguments on x86-64, so the last
  // two come from the stack: 1 to 9 make 45, plus 10.5 gives 55.5.
  EXPECT_EQ(somme10(sonde, sel_registerName("somme:"), 10, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.5), 55.5);
#if defined(__x86_64__)
  auto al = reinterpret_cast<long (*)(id, SEL, ...)>(&objc_msgSend);
  // The trampoline has to look up the method before jumping to it, and al must come out of that
  // work unchanged. No real gives 0 and three give 3.
  EXPECT_EQ(al(sonde, sel_registerName("al")), 0);
  EXPECT_EQ(al(sonde, sel_registerName("al"), 1.0, 2.0, 3.0), 3);
  // Nine reals still announce 8: the ninth travels on the stack and al counts registers only.
  EXPECT_EQ(al(sonde, sel_registerName("al"), 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0), 8);
#endif
  relacher(sonde);
}

TEST_F(Plateforme, NilRepondZeroDansTousLesRegistresDeRetour) {
  SEL s = sel_registerName("nimporte:quoi:");
  // Les arguments occupent rdx, xmm0 et xmm1 (x1 tient le sélecteur, d0 et d1 les réels
  // sur AArch64) : nil doit les remettre à zéro.
  auto entiers = reinterpret_cast<DeuxEntiers (*)(id, SEL, long, long)>(&objc_msgSend);
  // On x86-64, 0x1234 travels in rdx, which is also the second result register. If nil cleared
  // only rax, b would come back as 0x1234.
  DeuxEntiers e = entiers(nullptr, s, 0x1234, 0x5678);
  EXPECT_EQ(e.a, 0);
  EXPECT_EQ(e.b, 0);
  auto reels = reinterpret_cast<DeuxReels (*)(id, SEL, double, double)>(&objc_msgSend);
  // The arguments sit in the two registers that carry the result, so without clearing the test
  // would read back 1.5 and 2.5.
  DeuxReels d = reels(nullptr, s, 1.5, 2.5);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  auto variadique = reinterpret_cast<long (*)(id, SEL, ...)>(&objc_msgSend);
  EXPECT_EQ(variadique(nullptr, s, 1.0, 2.0), 0);  // al vaut 2 à l’entrée
#if defined(__aarch64__)
  // Un rectangle rendu dans d0-d3, qui portaient les arguments.
  auto rect = reinterpret_cast<CGRect (*)(id, SEL, double, double, double, double)>(&objc_msgSend);
  const CGRect r = rect(nullptr, s, 1.5, 2.5, 3.5, 4.5);
  EXPECT_EQ(r.origin.x, 0);
  EXPECT_EQ(r.origin.y, 0);
  EXPECT_EQ(r.size.width, 0);
  EXPECT_EQ(r.size.height, 0);
#endif
  // Messages to nil leave no entry in the journal, so tests that count entries see only those with
  // a real receiver.
  EXPECT_TRUE(journal().empty());
}

TEST_F(Plateforme, MetaclassesEtIntrospection) {
  id chaineClasse = objc_getClass("NSString");
  id s = autoliberer(chaine("x"));
  // Each row asks one receiver whether it answers a selector. The same selector is put to the
  // class and to an instance, because class methods and instance methods are looked up in
  // different places.
  struct Cas {
    id receveur;
    const char* question;
    BOOL attendu;
  } cas[] = {
      {chaineClasse, "stringWithUTF8String:", YES},  // méthode de classe sur la métaclasse
      {chaineClasse, "UTF8String", NO},
      {chaineClasse, "respondsToSelector:", YES},  // la métaclasse racine descend de NSObject
      {s, "UTF8String", YES},
      {s, "stringWithUTF8String:", NO},
      {s, "retain", YES},
  };
  for (auto& c : cas)
    EXPECT_EQ(envoyer<BOOL>(c.receveur, selecteur("respondsToSelector:"), sel_registerName(c.question)), c.attendu)
        << c.question;
  EXPECT_EQ(envoyer<BOOL>(s, selecteur("isKindOfClass:"), objc_getClass("NSObject")), YES);
  EXPECT_EQ(envoyer<BOOL>(s, selecteur("isKindOfClass:"), objc_getClass("NSURL")), NO);
  // A class object counts as a kind of NSObject too, because the chain of metaclasses ends at
  // NSObject itself.
  EXPECT_EQ(envoyer<BOOL>(chaineClasse, selecteur("isKindOfClass:"), objc_getClass("NSObject")), YES);
  EXPECT_EQ(class_getSuperclass(objc_getClass("WKWebView")), objc_getClass("NSView"));
  // An unknown name gives null instead of stopping the program, so callers can test whether a
  // class exists.
  EXPECT_EQ(objc_getClass("Inexistante"), nullptr);
}

// class_getInstanceMethod rend la méthode de la classe qui la porte : la même pour une
// sous-classe qui l’hérite, une autre pour celle qui la surcharge (ce qu’ixo-verifier compare).
TEST_F(Plateforme, MethodeDeLaClasseOuHeritee) {
  // Each row names the class asked, the selector, whether it is a class method, and the class
  // expected to carry it.
  struct Cas {
    const char* classe;
    const char* selecteur;
    bool deClasse;
    const char* porteuse;  // la classe dont la méthode est rendue ; nullptr : aucune
  } cas[] = {
      {"NSTextField", "setFont:", false, "NSControl"},          // héritée de NSControl
      {"NSControl", "setFont:", false, "NSControl"},
      {"NSView", "setFont:", false, nullptr},
      {"NSOpenPanel", "runModal", false, "NSSavePanel"},        // déclarée par NSSavePanel
      {"NSOpenPanel", "URLs", false, "NSOpenPanel"},
      {"NSOpenPanel", "setTitle:", false, "NSWindow"},          // un panneau est une fenêtre
      {"NSAutoreleasePool", "init", false, "NSAutoreleasePool"},  // surcharge de NSObject
      {"WKWebViewConfiguration", "init", false, "NSObject"},
      {"WKWebView", "copy:", false, nullptr},                   // aucune classe de la chaîne
      {"WKWebView", "paste:", false, nullptr},
      {"WKWebView", "undo:", false, nullptr},
      {"WKWebView", "performTextFinderAction:", false, nullptr},
      {"NSTextField", "labelWithString:", true, "NSTextField"},
      {"NSTextField", "alloc", true, "NSObject"},
      {"Inexistante", "init", false, nullptr},
  };
  for (const auto& c : cas) {
    Class k = objc_getClass(c.classe);
    SEL s = sel_registerName(c.selecteur);
    // For the unknown class k is null, and the lookup must then give null as well.
    Method m = c.deClasse ? class_getClassMethod(k, s) : class_getInstanceMethod(k, s);
    Class p = c.porteuse ? objc_getClass(c.porteuse) : nullptr;
    Method attendue = p ? (c.deClasse ? class_getClassMethod(p, s) : class_getInstanceMethod(p, s)) : nullptr;
    EXPECT_EQ(m, attendue) << c.classe << " " << c.selecteur;
    // Only for inherited methods. For NSTextField and setFont:, the carrier is NSControl: the
    // method found must exist and must differ from what NSView gives, which is null. This pins the
    // carrier itself and not one of its ancestors.
    if (p && p != k) {
      EXPECT_NE(m, nullptr) << c.classe << " " << c.selecteur;
      // Héritée : la superclasse de la porteuse ne l’a pas, ou pas la même.
      Method auDessus = c.deClasse ? class_getClassMethod(class_getSuperclass(p), s)
                                   : class_getInstanceMethod(class_getSuperclass(p), s);
      EXPECT_NE(m, auDessus) << c.porteuse << " " << c.selecteur;
    }
  }
  EXPECT_EQ(class_getInstanceMethod(nullptr, selecteur("init")), nullptr);
  // Les ancêtres que la documentation donne aux classes corrigées.
  struct Lignee {
    const char* classe;
    std::vector<std::string> ancetres;
  } lignees[] = {
      {"NSOpenPanel", {"NSSavePanel", "NSPanel", "NSWindow", "NSResponder", "NSObject"}},
      {"NSTextField", {"NSControl", "NSView", "NSResponder", "NSObject"}},
      {"NSButton", {"NSControl", "NSView", "NSResponder", "NSObject"}},
      {"NSImageView", {"NSControl", "NSView", "NSResponder", "NSObject"}},
      {"NSNumber", {"NSValue", "NSObject"}},
  };
  for (const auto& l : lignees) {
    std::vector<std::string> vus;
    // Climbs from the direct superclass to the root, where the superclass is null. Comparing the
    // whole list checks the order and also that no level is missing or added.
    for (Class k = class_getSuperclass(objc_getClass(l.classe)); k; k = class_getSuperclass(k))
      vus.push_back(class_getName(k));
    EXPECT_EQ(vus, l.ancetres) << l.classe;
  }
}

// Un clic sur « Fermer » (performClose:) demande d’abord au délégué de la fenêtre.
TEST_F(Plateforme, PerformCloseDemandeAuDelegue) {
  // Both variables are static so that the lambda below can use them without capturing: only a
  // lambda with no capture converts to the plain function pointer that an IMP needs.
  static BOOL reponse = NO;
  static int questions = 0;
  Class k = objc_allocateClassPair(objc_getClass("NSObject"), "DelegueFermeture", 0);
  // The comma operator counts the question first, then returns the current answer, so the test can
  // change the reply between two clicks.
  class_addMethod(k, sel_registerName("windowShouldClose:"),
                  reinterpret_cast<IMP>(+[](id, SEL, id) -> BOOL { return ++questions, reponse; }), "B@:@");
  objc_registerClassPair(k);
  id delegue = envoyer<id>(static_cast<id>(k), selecteur("new"));
  id f = envoyer<id>(objc_getClass("NSWindow"), selecteur("alloc"));
  f = envoyer<id>(f, selecteur("initWithContentRect:styleMask:backing:defer:"), CGRect{{0, 0}, {10, 10}}, NSUInteger{15},
                  NSUInteger{2}, BOOL{NO});
  // By default an AppKit window created in code releases itself when closed. Without this line the
  // isVisible calls and the relacher after closing would reach a freed object.
  envoyer<void>(f, selecteur("setReleasedWhenClosed:"), BOOL{NO});
  envoyer<void>(f, selecteur("setDelegate:"), delegue);
  envoyer<void>(f, selecteur("makeKeyAndOrderFront:"), static_cast<id>(nullptr));
  envoyer<void>(f, selecteur("performClose:"), static_cast<id>(nullptr));
  EXPECT_EQ(questions, 1);
  EXPECT_EQ(envoyer<BOOL>(f, selecteur("isVisible")), YES);  // refusée
  reponse = YES;
  envoyer<void>(f, selecteur("performClose:"), static_cast<id>(nullptr));
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(envoyer<BOOL>(f, selecteur("isVisible")), NO);
  // close ne demande rien : seule la case (performClose:) passe par le délégué.
  envoyer<void>(f, selecteur("makeKeyAndOrderFront:"), static_cast<id>(nullptr));
  // The delegate would refuse again, so a close that consulted it would leave the window visible
  // and raise the count to 3.
  reponse = NO;
  envoyer<void>(f, selecteur("close"));
  EXPECT_EQ(questions, 2);
  EXPECT_EQ(envoyer<BOOL>(f, selecteur("isVisible")), NO);
  // The link is cut before either object is released, so the window never refers to a delegate
  // that is gone.
  envoyer<void>(f, selecteur("setDelegate:"), static_cast<id>(nullptr));
  relacher(f);
  relacher(delegue);
}

// L’origine que WebKit donne au document d’une adresse : schéma, hôte, port ; une adresse
// blob: prend l’origine qu’elle porte.
TEST_F(Plateforme, OrigineDuDocument) {
  // Port 0 means that the address names no port, as opposed to the default port of the scheme. The
  // third row also checks that the user and password are left out of the host.
  struct Cas {
    const char* adresse;
    const char* protocole;
    const char* hote;
    NSInteger port;
  } cas[] = {
      {"https://acme.ixo.example/a", "https", "acme.ixo.example", 0},
      {"https://acme.ixo.example:8443/", "https", "acme.ixo.example", 8443},
      {"http://u:p@autre.test/x", "http", "autre.test", 0},
      {"blob:https://autre.test/1", "https", "autre.test", 0},
      {"blob:https://acme.ixo.example:8443/2", "https", "acme.ixo.example", 8443},
      {"about:blank", "about", "", 0},
      {"data:text/html,x", "data", "", 0},
  };
  for (const auto& c : cas) {
    auto* o = comme<OrigineSecurite>(origineDocument(c.adresse));
    EXPECT_EQ(o->protocole, c.protocole) << c.adresse;
    EXPECT_EQ(o->hote, c.hote) << c.adresse;
    EXPECT_EQ(o->port, c.port) << c.adresse;
    // origineDocument hands over an object that the caller owns, so each pass of the loop releases
    // its own.
    relacher(o);
  }
}

TEST_F(Plateforme, SelecteurInconnuArreteEnNommantClasseEtSelecteur) {
  id s = autoliberer(chaine("x"));
  // EXPECT_DEATH runs the statement in a child process, so the stop does not end the test run. The
  // pattern expects the Objective-C notation: a minus for an instance method, a plus for a class
  // method.
  EXPECT_DEATH(envoyer<void>(s, sel_registerName("setTitel:"), s), "-\\[NSString setTitel:\\]");
  EXPECT_DEATH(envoyer<id>(objc_getClass("NSWindow"), sel_registerName("fenetre")), "\\+\\[NSWindow fenetre\\]");
}

TEST_F(Plateforme, MessageAUnObjetLibereArrete) {
  // Not autoreleased here, unlike in the test above: a single relacher must be enough to free it
  // while the pool is still open.
  id s = chaine("x");
  relacher(s);
  EXPECT_FALSE(vivant(s));
  EXPECT_DEATH(envoyer<const char*>(s, selecteur("UTF8String")), "UTF8String .*objet inconnu ou libéré");
}

TEST_F(Plateforme, ReserveLibereSesObjetsEtSansReserveOnArrete) {
  // Opened inside the fixture's pool, so the string below goes to this inner one and dies with it
  // while the outer pool stays open.
  ouvrirReserve(&recu);
  id s = envoyer<id>(objc_getClass("NSString"), selecteur("stringWithUTF8String:"), "éphémère");
  ASSERT_TRUE(vivant(s));
  viderReserve(&recu);
  EXPECT_FALSE(vivant(s));
  // The outer pool is drained only in the child process. In the parent it is still open, and
  // TearDown can drain it as usual.
  EXPECT_DEATH(
      {
        viderReserve(this);
        envoyer<id>(objc_getClass("NSString"), selecteur("stringWithUTF8String:"), "x");
      },
      "sans NSAutoreleasePool");
}

TEST_F(Plateforme, ClasseAvecUnProtocoleManquant) {
  // Must come before the lookups below, which then see a system where this protocol does not
  // exist.
  masquerProtocole("WKDownloadDelegate");
  EXPECT_EQ(objc_getProtocol("WKDownloadDelegate"), nullptr);
  Class k = objc_allocateClassPair(objc_getClass("NSObject"), "DelegueSansTelechargement", 0);
  for (const char* p : {"NSApplicationDelegate", "WKNavigationDelegate", "WKDownloadDelegate", "WKUIDelegate"})
    if (Protocole* proto = objc_getProtocol(p)) {
      EXPECT_TRUE(class_addProtocol(k, proto));
    }
  objc_registerClassPair(k);
  // The list keeps the order of adoption, with the masked protocol simply left out by the null
  // check in the loop.
  EXPECT_EQ(protocolesDe(k), (std::vector<std::string>{"NSApplicationDelegate", "WKNavigationDelegate", "WKUIDelegate"}));
  EXPECT_FALSE(class_conformsToProtocol(k, declarerProtocole("WKDownloadDelegate")));
  EXPECT_FALSE(class_addProtocol(k, objc_getProtocol("WKUIDelegate")));  // déjà adopté
  // Passer le protocole nul au lieu de le laisser de côté est une faute du programme.
  EXPECT_DEATH(class_addProtocol(k, nullptr), "protocole nul");
}

TEST_F(Plateforme, CreationDeClasseRefuseLesDoublons) {
  Class k = objc_allocateClassPair(objc_getClass("NSObject"), "Doublon", 0);
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(objc_getClass("Doublon"), nullptr);  // pas encore enregistrée
  // The name is taken from the allocation on, even though a lookup by name does not find the class
  // yet.
  EXPECT_EQ(objc_allocateClassPair(objc_getClass("NSObject"), "Doublon", 0), nullptr);
  // Any function address will do: the method is never called, so it does not matter that its
  // signature differs from the encoding.
  IMP imp = reinterpret_cast<IMP>(&toutes);
  EXPECT_TRUE(class_addMethod(k, sel_registerName("m"), imp, "v@:"));
  EXPECT_FALSE(class_addMethod(k, sel_registerName("m"), imp, "v@:"));
  objc_registerClassPair(k);
  EXPECT_EQ(objc_getClass("Doublon"), k);
  EXPECT_DEATH(objc_registerClassPair(k), "déjà enregistrée");
}

// The bodies are empty because only the encodings given at registration are under test, not what
// the methods do.
void unObjet(id, SEL, id) {}
void sansArgument(id, SEL) {}

TEST_F(Plateforme, RappelVerifieLEncodageDuProgramme) {
  Class k = objc_allocateClassPair(objc_getClass("NSObject"), "Rappele", 0);
  class_addMethod(k, sel_registerName("bon:"), reinterpret_cast<IMP>(&unObjet), "v@:@");
  // The same signature in its long form, with the frame size and the offset of each argument. The
  // numbers must be ignored in the comparison, so this method is accepted like bon:.
  class_addMethod(k, sel_registerName("avecDecalages:"), reinterpret_cast<IMP>(&unObjet), "v24@0:8@16");
  class_addMethod(k, sel_registerName("faux:"), reinterpret_cast<IMP>(&sansArgument), "v@:");
  class_addMethod(k, sel_registerName("booleen:"), reinterpret_cast<IMP>(&unObjet), "c@:@");
  objc_registerClassPair(k);
  id o = envoyer<id>(k, selecteur("new"));
  appeler(o, "bon:", static_cast<id>(nullptr));
  appeler(o, "avecDecalages:", static_cast<id>(nullptr));
  // The message quotes the registered encoding first, then the one deduced from the call: one
  // object passed and nothing returned gives v@:@.
  EXPECT_DEATH(appeler(o, "faux:", static_cast<id>(nullptr)), "faux:.*« v@: ».*« v@:@ »");
  EXPECT_DEATH(appeler(o, "absente:", static_cast<id>(nullptr)), "-\\[Rappele absente:\\]");
  // The arguments match here; only the requested result differs, an object where the method
  // declares void.
  EXPECT_DEATH(appeler<id>(o, "bon:", static_cast<id>(nullptr)), "« v@:@ ».*« @@:@ »");
  // BOOL is encoded c where it is a signed char and B where it is a bool, so the two must count as
  // the same type.
  EXPECT_EQ(encodageNormalise("c@:@"), encodageNormalise("B@:@"));
  relacher(o);
}

TEST_F(Plateforme, AppKitHorsDuFilPrincipalArrete) {
  id f = envoyer<id>(objc_getClass("NSWindow"), selecteur("alloc"));
  // The thread is created inside the death statement, hence in the child process. Only center is
  // sent from it; the alloc above was done on the main thread.
  EXPECT_DEATH(std::thread([f] { envoyer<void>(f, selecteur("center")); }).join(),
               "-\\[NSWindow center\\] envoyé hors du fil principal");
  // Foundation, lui, se parle de partout.
  std::thread([] {
    // Sent from a second thread and joined at once, so the check is finished before the test goes
    // on.
    EXPECT_EQ(envoyer<BOOL>(objc_getClass("NSString"), selecteur("respondsToSelector:"), selecteur("new")), YES);
  }).join();
  relacher(f);
}

TEST_F(Plateforme, JournalNoteLesMessagesDuDehorsSeulement) {
  // Un octet signé peut valoir 4 ; le bool d’arm64 ne vaut que 0 ou 1.
#if defined(__aarch64__)
  const BOOL booleenInhabituel = true;
  const std::string texteInhabituel = "YES";
#else
  // Being neither 0 nor 1, this value lets the journal show the raw byte instead of hiding it
  // behind YES.
  const BOOL booleenInhabituel = 4;
  const std::string texteInhabituel = "BOOL(4)";
#endif
  // Building the string through chaine and autoliberer sends no recorded message, so the first
  // expected entry is URLWithString: itself.
  id u = envoyer<id>(objc_getClass("NSURL"), selecteur("URLWithString:"), autoliberer(chaine("https://a.b/c")));
  envoyer<id>(u, selecteur("host"));
  id fenetre = envoyer<id>(envoyer<id>(objc_getClass("NSWindow"), selecteur("alloc")),
                           selecteur("initWithContentRect:styleMask:backing:defer:"), CGRect{{0, 0}, {4, 3}},
                           NSUInteger{15}, NSUInteger{2}, booleenInhabituel);
  // +new passe par alloc et init à l’intérieur : une seule entrée.
  envoyer<id>(objc_getClass("NSObject"), selecteur("new"));
  // Compares the whole journal since the reset in SetUp, so an extra entry from an internal call
  // would fail the test just as a missing one would.
  EXPECT_EQ(lignes(), (std::vector<std::string>{
                          "+[NSURL URLWithString:] \"https://a.b/c\"",
                          "-[NSURL host]",
                          "+[NSWindow alloc]",
                          "-[NSWindow initWithContentRect:styleMask:backing:defer:] {{0, 0}, {4, 3}}, 15, 2, " +
                              texteInhabituel,
                          "+[NSObject new]",
                      }));
  relacher(fenetre);
}

}  // namespace
