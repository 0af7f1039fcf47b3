// The declarations of the fake language component (ComposanteTest.cpp), in
// one place: the library answers InfoComposante from these tables, and the
// tests include them to know what the machine must read.
//
// Names are UTF-8 (format version 10 by default); a test that sets format
// 9 reads the same bytes as Windows-1252. Each syntax's stub records its
// call (function position, syntax) in the journal.
#pragma once

#include <cstdint>

#include "include/STKLFonction.h"

namespace vj::test_composante {

// Settings a test changes through TEST_Regle(key, value) before the load.
enum eReglage : int {
  REGLE_REPONSE_3985 = 0,    // answer to Execution 3985 (default 1)
  REGLE_REPONSE_3984,        // answer to Execution 3984 (default 1)
  REGLE_FORMAT,              // InfoComposante 0: format version (default 10)
  REGLE_CONVERSION,          // answer of bInitKLConvFromVM (default 1)
  REGLE_CALCUL,              // answer of bInitKLCalcFromVM (default 1)
  REGLE_INIT_LIBRARY,        // answer of bInitLibrary (default 1)
  REGLE_OBJET_60,            // 1: pQueryProxy(60) gives the component object (default 1)
  REGLE_FIN_INIT_KLL,        // answer of the component object's bFinInitKLL (default 1)
  REGLE_REPONSE_4963,        // answer to Execution 4963 (default 1)
  REGLE_APPEL_3052,          // 1: Execution 3985 calls the machine's Execution 3052 (TEST_FixeExecutionVM) (default 0)
  kNB_REGLES
};

inline constexpr std::intptr_t kREGLES_DEFAUT[kNB_REGLES] = {1, 1, 10, 1, 1, 1, 1, 1, 1, 0};

// "Déclare" and "Déclarée" in UTF-8, and a name whose English form differs
// from the French one only by case.
inline constexpr const char kNOM_DECLARE[] = "D\xC3\xA9" "clare";
inline constexpr const char kNOM_DECLARE_ANG[] = "Declare";

// Functions 3 to 7 serve the tests of calls: each stub tells what it
// received (the journal line "param", then the numbers it read).
//   3 "Texte"      syntax 0: one parameter of native type 80 (a text in
//                  its 8-bit or wide form): notes its kind and extra word;
//                  the text is kept (TEST_DernierTexte).
//   4 "Unicode"    syntax 0: native type 79 (a wide text or a buffer).
//   5 "Tableau"    syntax 0: native type 125 (a string array): notes the
//                  number of entries and the kind of the first.
//   6 "Surcharge"  syntax 0 (R8), syntax 1 (I4), syntax 2 (I4, more may
//                  follow), syntax 3 (DSTRW): notes the syntax.
//   7 "Reessaie"   syntax 0: one I4; notes its value and the call's rank.
inline constexpr int kFONCTION_TEXTE = 3;
inline constexpr int kFONCTION_UNICODE = 4;
inline constexpr int kFONCTION_TABLEAU = 5;
inline constexpr int kFONCTION_SURCHARGE = 6;
inline constexpr int kFONCTION_REESSAIE = 7;
inline constexpr int kNB_FONCTIONS = 8;
inline constexpr int kNB_CONSTANTES = 2;
// Variables (InfoComposante 25), every one a 32-bit integer (type code 8)
// kept by the copy, reached through the component object's variable hooks:
//   0 "gVariable"         available everywhere;
//   1 "gVariableMobile"   availability bit 7: missing under product code 20;
//   2 "gVariableRefusee"  the copy gives no address (its error object, set
//                         by the test, tells why);
//   3 "gLectureSeule"     the copy refuses every write notification;
//   4 "gObjet"            a component object interface (type code 111):
//                         its storage holds a non-null pointer that only
//                         the test's native-object wrapper sees.
// The hooks note "Adresse" and "Ecriture" with the variable's number and
// the call record's section byte.
inline constexpr int kNB_VARIABLES = 5;
inline constexpr int kVARIABLE_MOBILE = 1;
inline constexpr int kVARIABLE_REFUSEE = 2;
inline constexpr int kVARIABLE_LECTURE_SEULE = 3;
inline constexpr int kVARIABLE_OBJET = 4;
inline constexpr int kNB_PROPRIETES = 2;
inline constexpr int kNB_CLASSES = 1;
inline constexpr int kNB_COLONNES = 2;  // columns of the property access matrix

}  // namespace vj::test_composante
