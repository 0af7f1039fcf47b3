// CComposanteVM: the machine seen as a language component: its component
// object (object 60 of the library, a new one per request) that carries
// the built-in functions the stubs call (StubsComposanteVM.h), and the
// table of its own standard properties (family 2 of the component
// registry), one row per property number 0 to 43, as the machine declares
// them through its component information.
//
// Built-in functions: a method is run by name (vbAppelleMethode, through
// the families of vm/builtins); a method not held yet answers false and its
// stub reports the function unavailable (5005). A method reaches the
// calling thread's machine through the current call record and fails only
// through the component's error object, both kept per calling thread
// (CKLLibrary), so that thread-safe built-ins run on several threads at
// once.
//
// The component's one language variable, number 0, is the calling
// machine's error-detected flag: read through the variable cell, written
// back from its low byte. The shorter forms of the text-to-array and array-to-text
// functions take CR LF between lines and TAB between columns for the
// separators they omit.
//
// Row (seven 32-bit words): message number of the property's name
// (1042 + n), 0, 0, declaration flags, second flags word, declared type
// code, property number n. The flags are 0x01000000 / 0, except the font
// properties (rows 10 to 19 and 22: 0x00200000 / 0x80) and row 9 (0 / 0).
// Declared type 121 is the string of the code's string mode.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <cstdint>

#include "include/STManipAUB.h"
#include "util/module/CKLLibrary.h"
#include "util/platform/CVerrouLeger.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CPourToutChaine.h"
#include "vm/arrays/IContexteRechercheTableau.h"
#include "vm/builtins/CTableauChrono.h"
#include "vm/components/StubsComposanteVM.h"

namespace vj {

class CGeneriqueObjet;

class IObjetBase;

struct STKLProprieteVM {
  u32 nMessageNom;
  u32 nReserve1;
  u32 nReserve2;
  u32 dwFlags;
  u32 dwFlags2;
  u32 nTypeDeclare;
  u32 nPropriete;
};
static_assert(sizeof(STKLProprieteVM) == 28);

class CXError;
class CContexteGlobalClient;
class CLogAudit;
class CAny;
class CTString;
class CObjetProcedure;
class CObjetAPI;
class CSLevel;
class CVM;
struct STKLAppel;
class IHasard;
class IAppelMethode;
class IKLTableau;
class CObjetTableau;
class CTableauDeBuffer;
class CObjetSignal;
class IObjetAPCode;
class CDescPolice;
class CObjetDefinitionType;
class CDelegue;
class CObjetCombinaison;
class CCombinaisonExecCommun;
struct STTabAny;
class CValeurEnumerationExec;
class CEnumerationExecCommun;
class CEnumerationElementInterne;
class CObjetTableau;
class CThread;

class CComposanteVM : public CKLLibrary, public IMethodesComposanteVM, public ITableContexteRecherche {
 public:
  CComposanteVM();
  ~CComposanteVM() override;

  // Empties the five string walk records and the five array search
  // records; true.
  bool bFinInit() override;
  // Frees the overflow tables of walk and search records.
  void TermCompo() override;

  // ---- The component object (slots of the component interface).
  int nGetVersionKL_OBSOLETE() override { return 1636; }
  int nGetDllNum() override { return 0; }
  // Variable 0: the calling machine's error-detected flag, sign-extended
  // into the variable cell; any other variable has no address.
  void* pGetVariableAdresse(int nVariable) override;
  // Variable 0: the cell's low byte becomes the calling machine's flag.
  void EcritVariable(int nVariable, int nSecond) override;

  bool vbAppelleMethode(const char* pszMethode, const STArgumentStub* ptabArgument, int nNbArgument,
                        CResultatStub& clResultat, STKLAppel* pstAppel) override;
  // The binding's method found once by name (vbAppelleMethode for the
  // names that no family holds). A derived object that runs methods its
  // own way overrides both.
  bool vbAppelleLiaison(int nLiaison, const STArgumentStub* ptabArgument, int nNbArgument, CResultatStub& clResultat,
                        STKLAppel* pstAppel) override;

  // ---- Code compiled while the application runs (the calling machine's
  // context does the work, CContexteExecutionDynamique.cpp).
  // The language's Compile: a procedure under a name; 0 compiled, 1 refused
  // (strMessage the compiler's text), 2 no compiler or a name of compiled
  // code. ppclProcedure, when given, receives a procedure value over it.
  int __Compile(const wchar_t* pszNom, const wchar_t* pszCode, CTString& strMessage, CObjetProcedure** ppclProcedure,
                CVM* pclVM, CXError* pclErreur);
  // The language's ExecuteCode and EvalueExpression (the value left in the
  // machine's return slot); false with the error filled.
  bool ExecuteCode(const wchar_t* pszCode, const wchar_t* pszNom, STKLAppel* pstAppel, CVM* pclVM, CXError* pclErreur);
  bool EvalueExpression(const wchar_t* pszExpression, STKLAppel* pstAppel, CVM* pclVM, CXError* pclErreur);

  // Text to array and back with the separators given (the built-in
  // functions' full forms): a fixed array raises 2326, one of more than two
  // dimensions 2310; a failed conversion answers no text.
  virtual void vChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau,
                                  const CXYString<wchar_t>& strLigne, const CXYString<wchar_t>& strColonne);
  virtual CXYString<wchar_t> vTableauVersChaine(void* pTableau, const CXYString<wchar_t>& strLigne,
                                                const CXYString<wchar_t>& strColonne);
  void ChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau);
  void ChaineVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau, const CXYString<wchar_t>& strLigne);
  CXYString<wchar_t> TableauVersChaine(void* pTableau);
  CXYString<wchar_t> TableauVersChaine(void* pTableau, const CXYString<wchar_t>& strLigne);

  // ---- Searches and extraction steps of strings (FOR EACH over a string
  // and the built-in functions). Comparisons are exact, character by
  // character.
  // The 1-based position of the substring from 1-based nDebut (0 counts as
  // 1), 0 when absent. Options: bit 0 backwards (an occurrence that begins
  // at or before nDebut), bit 1 whole words, bit 2 case and accents
  // ignored.
  static int __s_nPosition(const CXYString<char>& str, const CXYString<char>& strSous, int nDebut, u32 nOptions);
  static int __s_nPosition(const CXYString<wchar_t>& str, const CXYString<wchar_t>& strSous, int nDebut,
                           u32 nOptions);
  // One step forwards from the walk's position with one separator: the
  // piece up to the next occurrence, its 0-based start, the position after
  // the separator; none found (or an empty separator): the rest of the
  // string and position -1. REQUIRES: the position is not -1. Answers 0.
  static int s_nExtraitChaineSuivant(STParcoursChaine& st, const CXYString<char>& str,
                                     const CXYString<char>& strSeparateur, CXYString<char>& strMorceau, int& nDebut);
  static int s_nExtraitChaineSuivant(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                     const CXYString<wchar_t>& strSeparateur, CXYString<wchar_t>& strMorceau,
                                     int& nDebut);
  // One step backwards from the walk's position (the last character of the
  // piece): the last occurrence that ends at or before it; found at f: the
  // piece after it, its start f + the separator's length, the position
  // f - 1; none: the string's beginning up to the position, start 0,
  // position -2. REQUIRES: the position is not -2. Answers 0.
  static int s_nExtraitChainePrecedent(STParcoursChaine& st, const CXYString<char>& str,
                                       const CXYString<char>& strSeparateur, CXYString<char>& strMorceau,
                                       int& nDebut);
  static int s_nExtraitChainePrecedent(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                       const CXYString<wchar_t>& strSeparateur, CXYString<wchar_t>& strMorceau,
                                       int& nDebut);
  // The same with any of n separators (CVM::__s_nPositionTabOptimise: at
  // one place the longest, then the later, cuts; empty ones never cut).
  static int s_nExtraitChaineSuivantTab(STParcoursChaine& st, const CXYString<char>& str,
                                        const CXYString<char>* tabSeparateur, int nNbSeparateur,
                                        CXYString<char>& strMorceau, int& nDebut);
  static int s_nExtraitChaineSuivantTab(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                        const CXYString<wchar_t>* tabSeparateur, int nNbSeparateur,
                                        CXYString<wchar_t>& strMorceau, int& nDebut);
  static int s_nExtraitChainePrecedentTab(STParcoursChaine& st, const CXYString<char>& str,
                                          const CXYString<char>* tabSeparateur, int nNbSeparateur,
                                          CXYString<char>& strMorceau, int& nDebut);
  static int s_nExtraitChainePrecedentTab(STParcoursChaine& st, const CXYString<wchar_t>& str,
                                          const CXYString<wchar_t>* tabSeparateur, int nNbSeparateur,
                                          CXYString<wchar_t>& strMorceau, int& nDebut);

  // ---- String built-ins: arguments, results and search primitives
  // (vm/builtins/CComposanteVMExtraction.cpp). Text arguments are views
  // (kind 16 Unicode, 19 ANSI, 28 buffer; a null value is the empty text);
  // lists of texts end with a view of kind 0. Positions are 1-based, in
  // characters of kind 16 and bytes of kinds 19 and 28. Bit 0x1 of the main
  // machine's execution mode word makes negative positions and lengths
  // silent. Text results go to clResultat with the code of their kind.
  //
  // A language position as a 0-based index: 1 and more give position - 1,
  // 0 gives 0; a negative one gives 0 under mode bit 0x1, otherwise raises
  // 1101, hands back the end-of-text marker in the text's width, and is
  // returned as it is (the caller stops).
  int __nPositionChaineKLVersC(int nPosition, const STManipAUB* pstTexte, CResultatStub& clResultat);
  // The result of an extraction asked for a length below 1: for a negative
  // length outside mode bit 0x1, 1100 and the end-of-text marker; otherwise
  // the empty text of the kind.
  void __LongueurNegativeNulleGaucheDroite(int nLongueur, u16 nType, CResultatStub& clResultat);
  // The list search behind a start check: 0 for an empty text; 1101 for a
  // negative start whatever the mode; a start of 0 is 1 forwards and the
  // length backwards; a start past the text gives 0. nIndice receives the
  // 0-based index of the matching entry (-1 when none). REQUIRES: the text
  // and the entries have one kind (16 or 19).
  int __nPositionTab(const STManipAUB* pstTexte, int nDebut, u32 nOptions, const STManipAUB* pstListe, int& nIndice);
  // The cutting worker on T = CXYString<wchar_t>, CXYString<char> or
  // CKLBIN: nNombre units (-1: to the end) from 0-based nDebut of the
  // characters pValeur, or the empty text of T's kind.
  template <typename T>
  static void __ExtraitMilieu(const void* pValeur, int nDebut, int nNombre, CResultatStub& clResultat);

  // ---- Length, characters and extraction by position
  // (vm/builtins/CComposanteVMExtraction.cpp).
  i32 Taille(const STManipAUB* pstTexte);
  i32 Asc(const STManipAUB* pstTexte);  // 0 to 255 for the 8-bit kinds
  void Caract(int nCode, CResultatStub& clResultat);         // 2701 outside 0..255
  void CaractUnicode(int nCode, CResultatStub& clResultat);  // 2701 when negative, unless compatible
  // Without a length: the text without its spaces (code 32) at the end
  // (Gauche) or at the start (Droite); kinds 16 and 19 only.
  void Gauche(const STManipAUB* pstTexte, CResultatStub& clResultat);
  void Droite(const STManipAUB* pstTexte, CResultatStub& clResultat);
  void Gauche(const STManipAUB* pstTexte, int nLongueur, CResultatStub& clResultat);
  void Droite(const STManipAUB* pstTexte, int nLongueur, CResultatStub& clResultat);
  // A length of 0x7FFFFFFF (the short form) is the rest of the text.
  void Milieu(const STManipAUB* pstTexte, int nPosition, int nLongueur, CResultatStub& clResultat);
  // A non-zero flag: Gauche(n); 0: n units less than the text.
  void Tronque(const STManipAUB* pstTexte, int n, signed char bGauche, CResultatStub& clResultat);

  // ---- Search and comparison (vm/builtins/CComposanteVMRecherche.cpp).
  // Search options: 0x1 from the end, 0x2 whole words, 0x4 soft; the
  // comparisons take the comparison options of STR_ChaineCompareW.
  i32 Position(const STManipAUB* pstTexte, const STManipAUB* pstCherche, int nDebut, int nOptions);
  i32 Position(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nDebut, int nOptions);
  // A rank of 0x80000000 (first), 0x80000001 (next), 0x80000002 (previous)
  // or 0x80000003 (last) steps through the text's walk record.
  i32 PositionOccurrence(const STManipAUB* pstTexte, const STManipAUB* pstCherche, int nRang, int nOptions);
  i32 PositionOccurrence(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nRang, int nOptions);
  i32 ChaineOccurrence(const STManipAUB* pstTexte, const STManipAUB* pstCherche, int nOptions);
  i32 ChaineOccurrence(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions);
  u32 Contient(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions);
  // The length of the start (end) of the text that compares equal to the
  // prefix (suffix); 0 when none.
  i32 ChaineCommencePar(const STManipAUB* pstTexte, const STManipAUB* pstPrefixe, int nOptions);
  i32 ChaineCommencePar(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions);
  i32 ChaineFinitPar(const STManipAUB* pstTexte, const STManipAUB* pstSuffixe, int nOptions);
  i32 ChaineFinitPar(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions);
  i32 TailleCommune(const STManipAUB* pstTexte1, const STManipAUB* pstTexte2, int nOptions);
  i32 ChaineCompare(const STManipAUB* pstTexte1, const STManipAUB* pstTexte2, int nOptions);

  // ---- Fields of a text (vm/builtins/CComposanteVMChamps.cpp). A field
  // that does not exist is the end-of-text marker in the text's width; a
  // special rank steps through the text's walk record. Direction bit 0x1
  // counts ranks from the end.
  void ExtraitChaine(const STManipAUB* pstTexte, int nRang, CResultatStub& clResultat);  // TAB, from the start
  void ExtraitChaine(const STManipAUB* pstTexte, int nRang, const STManipAUB* pstSeparateur, int nDirection,
                     CResultatStub& clResultat);
  void ExtraitChaine(const STManipAUB* pstTexte, int nRang, STManipAUB* const* ppstListe, int nDirection,
                     CResultatStub& clResultat);
  // A walk step (a special rank) at one separator over two texts of one
  // kind (16 or 19), as ExtraitChaine runs it, when the step raises no
  // error; false, nothing done (but the text's key remembered, as the step
  // would), for any other call and for a step that would raise one (no
  // walk, or one going the other way).
  bool bPasParcoursSansErreur(const STManipAUB* pstTexte, int nRang, const STManipAUB* pstSeparateur,
                              CResultatStub& clResultat);
  // A field of a walk step as a place in the walked text (CHAMP: n > 0
  // units at p), or the step's empty field or end marker: the result that
  // the step would make, not made.
  struct STChampVue {
    enum eGenre : u8 { CHAMP = 0, VIDE = 1, MARQUEUR = 2 };
    eGenre e = VIDE;
    const void* p = nullptr;
    int n = 0;
  };
  // The same for a forward step (the first rank or the next one) alone,
  // its field given as its place: false, nothing done, for any other step.
  // The place lies in the text's own block, which the caller holds.
  bool bPasAvantSansErreur(const STManipAUB* pstTexte, int nRang, const STManipAUB* pstSeparateur, STChampVue& st);
  // The line of rank nRang (CR LF ends a line; a buffer is ANSI text).
  void ExtraitLigne(const STManipAUB* pstTexte, int nRang, CResultatStub& clResultat);

  // ---- Replacing, deleting and inserting (vm/builtins/CComposanteVMRemplace.cpp).
  // Occurrences are replaced left to right without overlapping; option
  // bit 0x1 (from the end) is ignored. A range is clamped to the text.
  void Remplace(const STManipAUB* pstTexte, const STManipAUB* pstCherche, const STManipAUB* pstRemplacement,
                int nOptions, CResultatStub& clResultat);
  void Remplace(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, const STManipAUB* pstRemplacement,
                int nOptions, CResultatStub& clResultat);
  void Remplace(const STManipAUB* pstTexte, int nPosition, int nLongueur, const STManipAUB* pstRemplacement,
                CResultatStub& clResultat);
  void ChaineSupprime(const STManipAUB* pstTexte, STManipAUB* const* ppstListe, int nOptions,
                      CResultatStub& clResultat);
  // A buffer alone is cut as ANSI text.
  void ChaineSupprime(const STManipAUB* pstTexte, int nPosition, int nLongueur, CResultatStub& clResultat);
  void ChaineInsere(const STManipAUB* pstTexte, const STManipAUB* pstInsere, int nPosition, CResultatStub& clResultat);

  // ---- Shape of a text (vm/builtins/CComposanteVMForme.cpp): padding and
  // repetition, removing characters, reversal, inversion, counters and the
  // final directory separator.
  // Null fill: spaces; an empty fill: code 0.
  void Complete(const STManipAUB* pstTexte, int nLongueur, const STManipAUB* pstRemplissage, CResultatStub& clResultat);
  void Repete(const STManipAUB* pstTexte, int nFois, CResultatStub& clResultat);
  // Options: 0x1 at the start, 0x2 at the end, 0x4 inside.
  void SansEspace(const STManipAUB* pstTexte, int nOptions, CResultatStub& clResultat);
  void SansCaractere(const STManipAUB* pstTexte, const STManipAUB* pstEnsemble, int nOptions,
                     CResultatStub& clResultat);
  void SansCaractereGauche(const STManipAUB* pstTexte, const STManipAUB* pstEnsemble, CResultatStub& clResultat);
  void SansCaractereDroite(const STManipAUB* pstTexte, const STManipAUB* pstEnsemble, CResultatStub& clResultat);
  void ChaineInverse(const STManipAUB* pstTexte, CResultatStub& clResultat);
  void Inverse(const STManipAUB* pstTexte, CResultatStub& clResultat);
  // Mode -1: the counter at the end, else at the start, else 1 appended;
  // 0: at the start, else 1 in front; other: at the end, else 1 appended.
  void ChaineIncremente(const STManipAUB* pstTexte, int nMode, CResultatStub& clResultat);
  void CompleteRep(const STManipAUB* pstTexte, CResultatStub& clResultat);
  void DecompleteRep(const STManipAUB* pstTexte, CResultatStub& clResultat);

  // ---- Building, preparing and fetching text (vm/builtins/CComposanteVMConstruit.cpp).
  // The model's %1, %2 ... stand for the call's further values (the calling
  // machine builds the text); ChaineFormate prepares as the comparisons do
  // (bit 0x100 removes the blanks of 8-bit text only, with lower case too);
  // ChaineRecupere copies the zero-terminated text at an address (type 0
  // 8-bit, 1 and 2 wide; another type gives the end-of-text marker).
  void ChaineConstruit(const STManipAUB* pstModele, CResultatStub& clResultat);
  void ChaineFormate(const STManipAUB* pstTexte, int nOptions, CResultatStub& clResultat);
  void ChaineRecupere(std::intptr_t nAdresse, int nType, CResultatStub& clResultat);

  // ---- Case and accents (vm/builtins/CComposanteVMCasse.cpp): the locale
  // mapping, or in the 16 compatibility modes the machine's two fixed
  // tables (a Unicode text becomes ANSI first when the calling machine is
  // ANSI-compatible). Another kind gives an empty Unicode text.
  void SansAccent(const STManipAUB* pstTexte, CResultatStub& clResultat);
  void Majuscule(const STManipAUB* pstTexte, CResultatStub& clResultat);
  void Minuscule(const STManipAUB* pstTexte, CResultatStub& clResultat);
  static const unsigned char cTabMajuscule55[256];
  static const unsigned char cTabMinuscule55[256];

  // ---- Character types, words and lines (vm/builtins/CComposanteVMMots.cpp).
  // Type bits: 0x1 blank, 0x2 punctuation, 0x10 digit, 0x100 letter, 0x200
  // lower case, 0x400 upper case, 0x800 accented.
  static int nCaractType(wchar_t c);
  i32 CaractType(const wchar_t* pszCaractere);
  i32 CaractOccurrenceType(const CXYString<wchar_t>& strTexte, int nType);
  i32 MotOccurrence(const CXYString<wchar_t>& strTexte);
  // The array's whole content replaced by the words of the text, each a
  // Unicode string (an array without words ends empty). The change runs
  // inside the array's own section or, without one, the calling machine's
  // language section. Fails through the library's error (2301, 2302, the
  // array's refusals, a section that could not be entered).
  void MotVersTableau(const CXYString<wchar_t>& strTexte, CObjetTableau* pclTableau);
  // Lines end with CR LF or a lone LF, which belongs to the line it ends.
  i32 PositionVersLigne(const CXYString<wchar_t>& strTexte, int nPosition);
  i32 LigneVersPosition(const CXYString<wchar_t>& strTexte, int nLigne);

  // ---- Val and the text encodings (vm/builtins/CComposanteVMConversion.cpp).
  // Val: base 10 reads integers (64-bit, unsigned 64-bit, decimal) or a
  // real whatever the process locale; another base reads digits 0-9, a-z.
  void Val(const STManipAUB* pstTexte, int nBase, CAny& clResultat);
  void Val(const STManipAUB* pstTexte, const wchar_t* pszFormat, CAny& clResultat);
  // A failed conversion gives the end-of-text marker of the result's width.
  void UTF8VersChaine(const STManipAUB* pstTexte, int nCharset, CResultatStub& clResultat);
  void UTF8VersAnsi(const STManipAUB* pstTexte, int nCharset, CResultatStub& clResultat);
  void UTF8VersUnicode(const STManipAUB* pstTexte, CResultatStub& clResultat);
  void ChaineVersUTF8(const STManipAUB* pstTexte, int nCharset, CResultatStub& clResultat);
  void UnicodeVersAnsi(const STManipAUB* pstTexte, int nCharset, const char* pszRemplacement, int nFlags,
                       CResultatStub& clResultat);
  void AnsiVersUnicode(const STManipAUB* pstTexte, int nCharset, int nFlags, CResultatStub& clResultat);
  CXYString<char> OemVersAnsi(const char* pszTexte);
  CXYString<char> AnsiVersOem(const char* pszTexte);
  // The code page of a character set: 3 and 255 are nDefaut, 127 is 0; a
  // set without a code page is taken as a code page itself.
  static unsigned int __s_AdapteCodePage(int nCharset, int nDefaut);

  // ---- Walk records of PositionOccurrence and ExtraitChaine: five in the
  // object, more in an overflow table made on first need. Records are found
  // by the key of the walked text alone. REQUIRES: the caller holds
  // mutexParcoursChaine() for one whole walk step; a record pointer is
  // valid until the next operation below.
  STParcoursChaine* __pstChercheContexteParcoursChaine(u32 nCle);
  // The first free record, or a new one in the overflow table; null when
  // it cannot be stored.
  STParcoursChaine* __pstNouveauContexteParcoursChaine(u32 nCle, i32 nPosition, u32 nOptions);
  void __LibereContexteParcoursChaine(STParcoursChaine* pst);
  // A walk step at one separator over two texts of one kind (16 or 19):
  // the step, under the walk lock; with bSansErreur, false and nothing done
  // for a step that would raise an error.
  bool __bPasParcoursUnSeparateur(const STManipAUB* pstTexte, int nRang, const STManipAUB* pstSeparateur,
                                  CResultatStub& clResultat, bool bSansErreur);
  // The walk key of such a step's text. REQUIRES: the walk lock.
  u32 __nCleParcoursUnSeparateur(const STManipAUB* pstTexte);
  CVerrouLeger& mutexParcoursChaine() { return m_mutexParcoursChaine; }
  // The key of a walked text that its view does not name: djb2 over its
  // characters (wide ones as 32-bit codes, 8-bit ones as signed bytes).
  static u32 s_nCleParcoursChaine(const wchar_t* psz, int n);
  static u32 s_nCleParcoursChaine(const char* psz, int n);
  // The key of the walk of a text: the view's extra word when the machine
  // set one, else s_nCleParcoursChaine of the harmonised characters pTexte
  // (a shared block's, or null) of kind nType (16 or 19). The key of a
  // long text is remembered with its block, which the object then shares
  // (see m_tabCleTexte), so that a walk does not hash its text at every
  // step. REQUIRES: mutexParcoursChaine().
  u32 __nCleParcoursTexte(const STManipAUB* pstVue, const void* pTexte, int nType);
  static constexpr int kNB_PARCOURS_CHAINE_FIXES = 5;

  // ---- Search contexts of the array searches
  // (vm/builtins/CComposanteVMContexteRecherche.cpp): five records in the
  // object, more in an overflow table made on first need (growth 10,
  // threshold 30). Every step that finds, makes, changes or frees a record
  // runs under one lock of the store, since the searches run concurrently.
  STRechercheParcours vstLitContexteRechercheTableau(const void* pCle) override;
  void vEcritContexteRechercheTableau(const STRechercheParcours& st) override;
  // The four steps below REQUIRE mutexRechercheTableau() held; a record
  // pointer is valid until the next one.
  // Null for a null key; else the key's record, made (no row found) when
  // absent; null when it cannot be stored.
  STRechercheParcours* pstGetContexteRechercheTableau(const void* pCle);
  // Stores (key, words) in the first free record of the object, else at
  // the end of the overflow table; null when that cannot grow.
  STRechercheParcours* __pstNouveauContexteRechercheTableau(const void* pCle, i32 nDernier, i32 nReserve);
  STRechercheParcours* __pstChercheContexteRechercheTableau(const void* pCle);
  // A record of the object is emptied; one of the overflow table is taken
  // out (the records behind it move up).
  void __LibereContexteRechercheTableau(STRechercheParcours* pst);
  std::mutex& mutexRechercheTableau() { return m_mutexRechercheTableau; }
  static constexpr int kNB_RECHERCHE_TABLEAU_FIXES = 5;
  // How many records the overflow table holds (0 before it is made).
  int nGetNbContexteRechercheSuite();

  // ---- Container built-ins (vm/builtins/CComposanteVMConteneur.cpp): the
  // container argument is a stack slot; an array answers itself, any other
  // container through one of its generic views. Each operation runs under
  // the container's own critical section when it has one, else under the
  // global language section taken around that one operation. A container
  // that offers no suitable view or operation raises 1162 with its type
  // name unless an error is already set; the result stays as it started
  // (an empty value, 0).
  void AjouteElement(CSLevel* pclConteneur, CSLevel* pclValeur, CAny& clResultat);
  void AjouteLigne(CSLevel* pclConteneur, CAny& clResultat);  // the values follow the container
  void AjouteColonne(CSLevel* pclConteneur, CAny& clResultat);
  void InsereElement(CSLevel* pclConteneur, CSLevel* pclIndice, CSLevel* pclValeur);
  void InsereLigne(CSLevel* pclConteneur, CSLevel* pclIndice);  // the values follow the index
  void InsereColonne(CSLevel* pclConteneur, CSLevel* pclIndice);
  i32 SupprimeElement(CSLevel* pclConteneur, CSLevel* pclIndice);
  void SupprimeLigne(CSLevel* pclConteneur, CSLevel* pclIndice);
  void SupprimeColonne(CSLevel* pclConteneur, CSLevel* pclIndice);
  void SupprimeTout(CSLevel* pclConteneur);
  // Mode 0x80000000 exchanges the two, any other moves the first to the
  // place of the second.
  void DeplaceElement(CSLevel* pclConteneur, CSLevel* pclDe, CSLevel* pclVers, int nMode);
  void DeplaceLigne(CSLevel* pclConteneur, CSLevel* pclDe, CSLevel* pclVers, int nMode);
  void DeplaceColonne(CSLevel* pclConteneur, CSLevel* pclDe, CSLevel* pclVers, int nMode);
  i32 OccurrenceElement(CSLevel* pclConteneur);  // 0 for a freed or invalid array, without error
  // Option bits 0-3 the mode, 0x8000 the keys, 0x19F0000 the comparison
  // flags (0x1170000 for the duplicates); the search values follow.
  void ChercheElement(CSLevel* pclConteneur, int nOption, CAny& clResultat);
  // A search whose comparison is the procedure named (found as a delegate
  // of the calling machine; none: its lookup's error and no search) from
  // the 1-based start; the search values follow the start.
  void ChercheElementProcedure(CSLevel* pclConteneur, const wchar_t* pszProcedure, int nOption, int nDebut,
                               CAny& clResultat);
  // The procedure of that name as the calling machine finds it (a search
  // record of the name, kind 1), one reference; null with the lookup's
  // error.
  CDelegue* __pclChercheDelegue(const wchar_t* pszProcedure);
  // Modes 0 and 1 ascending, 2 descending, others 2313.
  void TrieElement(CSLevel* pclConteneur, int nOption, int nColonne);
  // Mode 3 rows by column criteria, 4 members, 5 a procedure, 6 columns;
  // others, and bit 15, 2314.
  void TrieElement(CSLevel* pclConteneur, int nOption, const wchar_t* pszCritere);
  void SupprimeDoublon(CSLevel* pclConteneur, int nOption, int nColonne);
  void SupprimeDoublon(CSLevel* pclConteneur, int nOption, const wchar_t* pszCritere);
  void TableauMelange(CSLevel* pclConteneur);
  // The 1-based place of the value inserted in the sorted array; -1.
  i32 TableauAjouteTrie(CObjetTableau* pclTableau, CSLevel* pclValeur);
  void Enfile(CSLevel* pclFile, CSLevel* pclValeur);
  void EmpileElement(CSLevel* pclPile, CSLevel* pclValeur);
  // Bit 0 of the option waits up to the limit for an element; a target
  // that is not an object reference answers false at once.
  bool Defile(CSLevel* pclFile, CSLevel* pclCible, int nOption, int nAttente);
  bool DepileElement(CSLevel* pclPile, CSLevel* pclCible, int nOption, int nAttente);
  void InfoConteneur(CSLevel* pclConteneur, int nInfo, CAny& clResultat);
  // Column -1 (or 1) sums a one-dimensional array.
  void Somme(CObjetTableau* pclTableau, int nColonne, CAny& clResultat);
  void Somme(CObjetTableau* pclTableau, const wchar_t* pszMembre, CAny& clResultat);
  void Moyenne(CObjetTableau* pclTableau, int nColonne, CAny& clResultat);
  void Moyenne(CObjetTableau* pclTableau, const wchar_t* pszMembre, CAny& clResultat);
  void Moyenne(CAny& clResultat);  // of the call's own parameters
  void CSVVersTableau(const CXYString<wchar_t>& strTexte, void* pTableau, const CXYString<wchar_t>& strColonne);
  // The list's values assigned from the first element (the container's
  // veModifieContenuCompat12_USC).
  void TableauAffecteMultiple(CSLevel* pclConteneur, const STTabAny* pstValeurs);
  // The integer the calling machine writes for the call (0 when none).
  i32 Dimension();
  // The array built-ins of an array view: an associative array is left
  // as it is by TableauInverse; TableauInfo answers from the empty text of
  // the calling machine's character mode.
  void TableauInverse(STManipTableau* pstTableau);
  void TableauInfo(STManipTableau* pstTableau, int nInfo, int nExtra, CAny& clResultat);
  // Copies nNombre elements (-1: to the end) of the source from the 1-based
  // start into the array variable of the destination slot (2323 when it is
  // none; 2343 for a range outside the source); a missing destination
  // array becomes a new dynamic array of the source's element type. The
  // two arrays' own sections are taken together, the lower address first.
  void TableauCopie(STManipTableau* pstSource, CSLevel* pclDestination, int nDebut, int nNombre);
  // The information of the running project, from the empty text of the
  // calling machine's character mode.
  void ProjetInfo(int nInfo, CAny& clResultat);
  CXYString<wchar_t> TableauVersCSV(void* pTableau, const CXYString<wchar_t>& strColonne);

  // ---- Reflection, variables and controls (vm/builtins/CComposanteVMReflexion.cpp).
  // The language's type number of a machine type code (0 for a code the
  // correspondence table leaves out, and above 152).
  static i32 s_nTypeVariable(int nType);
  // The machine's type code as TypeVar reports it: texts become 19 in the
  // 8-bit character mode (110 only with the module options 0x89082).
  static i32 s_nTypeVar(int nType, bool bCaractere8Bits, u32 nOptionsModule);
  i32 TypeVariable();  // of the parameter on top of the calling machine's stack
  i32 TypeVar();
  CKLBIN Convert();
  bool VariantConvertit(int nType);
  // Redirected to the component that serves the object's family (level
  // 0x40000010 with the component and function in the call record);
  // nothing for a family no component serves.
  void ChampSupprime();
  void ChampClone();
  // The redirection of a family: false (nothing written) for a family that
  // no component serves.
  static bool s_bRedirigeChamp(int nFamille, bool bSupprime, STKLAppel* pstAppel, CXError* pclErreur);
  bool ChampExiste(const wchar_t* pszNom);
  bool ChampSansEspace(int nIndice);
  // Whether the object of the slot has a property of that name (a class's
  // non-global one, a control's common one).
  bool ProprieteExiste(CSLevel* pclObjet, const wchar_t* pszNom);
  // The type definition object of the slot's value, one reference for the
  // caller; null with the reflection's error when it gives none.
  CObjetDefinitionType* RecupereDefinition(CSLevel* pclValeur);
  // The definition kept by the class of that name of the calling context,
  // else by the structure its class manager loads by name (the class
  // lookup's error cleared), one reference for the caller; null, the class
  // lookup's error kept, when neither exists.
  CObjetDefinitionType* RecupereDefinitionType(const wchar_t* pszNom);
  // Resets the variable of the slot (its value object's reset, code 2);
  // a slot that holds no variable is left as it is.
  void VariableRAZ(CSLevel* pclVariable);
  // A new font description: the face name, size in points, style bits,
  // colour and angle in degrees; no reference for the caller yet (count 0).
  CDescPolice* PoliceCree(const wchar_t* pszNom, int nTaille, int nStyle, int nCouleur, int nAngle);
  // The variable object a slot holds: an object reference (0xFE00, the
  // null bit masked) whose object is a variable; null otherwise. Borrowed.
  static CGeneriqueObjet* __pclGetVariable(CSLevel* pclNiveau);

  // ---- Enumerations, combinations and the element walk
  // (vm/builtins/CComposanteVMEnumeration.cpp).
  // The item whose associated value equals the value; none: the default
  // when given, else 1196 (the enumeration's name).
  CValeurEnumerationExec* EnumerationDepuisValeur(CEnumerationExecCommun* pclType, const CAny* pclValeur,
                                                  CValeurEnumerationExec* pclDefaut, bool bDefaut);
  CValeurEnumerationExec* EnumerationDepuisNom(CEnumerationExecCommun* pclType, const wchar_t* pszNom,
                                               CValeurEnumerationExec* pclDefaut);
  // 1196 lowered to level 2 when no item matches.
  bool EnumerationVerifieValeur(CEnumerationExecCommun* pclType, const CAny* pclValeur);
  bool EnumerationVerifieNom(CEnumerationExecCommun* pclType, const wchar_t* pszNom);
  // A walk started (first: the kind filter made from nGenre, the elements
  // of the calling context or of the component named) or continued; the
  // text at the walk's position, empty past the end.
  CXYString<wchar_t> __pszGetElement(bool bPremier, int nGenre, const wchar_t* pszNom);
  // -130 becomes 0x77E; 0 stays; a kind without any of the bits 0x7FE gets
  // 0x77E added.
  static int s_nFiltreEnumereElement(int nGenre);
  // The walk's next position: one more, held at the highest integer (any
  // position past the end answers the empty text, so calls without end
  // never wrap back into the texts).
  static i32 s_nPositionElementSuivante(i32 nPosition);
  // Redirected to the component serving the element's controls: family 2
  // to (21, 17); family 1, or any non-zero family for a web product (30),
  // to (31, 53); any other to (1, 117). Its own answer is the empty text.
  void EnumereChamp(IObjetAPCode* piElement);
  // A combination from its value or its option names (owned by the
  // caller); the check answers false with level 2 for a wrong name.
  CObjetCombinaison* CombinaisonDepuisValeur(CCombinaisonExecCommun* pclType, const CAny* pclValeur);
  CObjetCombinaison* CombinaisonDepuisNom(CCombinaisonExecCommun* pclType, const wchar_t* pszNoms, int nOption);
  bool CombinaisonVerifieNom(CCombinaisonExecCommun* pclType, const wchar_t* pszNoms);

  // ---- Language threads (vm/builtins/CComposanteVMThread.cpp). Time-outs
  // and durations in hundredths of a second, -1 without limit; a time-out
  // below -1 raises 2920 and answers false without waiting. Names compare
  // in upper case without accents; "" is the calling thread, "." the main
  // one. Every function but ThreadCourant, ThreadFin and the inert ones
  // sets the multithread flag; the waiting ones give the global language
  // critical section up for the rest of the call before they wait.
  void ThreadExecute(const wchar_t* pszNom, int nMode, const wchar_t* pszProcedure);
  bool ThreadAttend(const wchar_t* pszNom, int nTimeout);
  bool ThreadArrete(const wchar_t* pszNom, int nTimeout);
  bool ThreadAttendSignal(int nTimeout);
  void ThreadEnvoieSignal(const wchar_t* pszNom);
  void ThreadPause(int nDuree);  // 2921 for a negative duration
  i32 ThreadEtat(const wchar_t* pszNom);  // -1 for an unknown name
  // The mode word before the call: (1 free mode clear, 2 set) + (4 bit 1
  // clear, 8 set); mode 1 clears the free mode, 2 sets it.
  i32 ThreadMode();
  i32 ThreadMode(int nMode);
  CXYString<wchar_t> ThreadCourant();
  void ThreadFin();  // also TacheParalleleAnnule
  // Entries that change nothing on this platform.
  void ThreadSuspend(const wchar_t*) {}
  void ThreadReprend(const wchar_t*) {}
  i32 ThreadPriorite(const wchar_t*) { return 0; }
  i32 ThreadPriorite(const wchar_t*, int) { return 0; }
  void ThreadDemandeArret(const wchar_t*) {}
  bool ThreadArretDemande() { return false; }
  i32 SignalAttendPlusieurs() { return 0; }

  // ---- Named signals, mutexes, semaphores and critical sections
  // (vm/builtins/CComposanteVMSynchro.cpp): the main machine's registries,
  // an object made on demand when a wait, open, close or release names it
  // first. The waits on signals, mutexes and semaphores give the global
  // language section up first; the critical sections do not.
  void SignalCree(const wchar_t* pszNom, int nMode, int nEtat, int nOptions);
  void SignalDetruit(const wchar_t* pszNom);
  // State 0 opens, 1 closes, 2 raises 2927, any other changes nothing.
  void SignalModifie(const wchar_t* pszNom, int nEtat);
  void SignalOuvre(const wchar_t* pszNom);
  void SignalOuvre(CObjetSignal* pclSignal);
  void SignalFerme(const wchar_t* pszNom);
  void SignalFerme(CObjetSignal* pclSignal);
  // 1 when the signal came, 0 when the time-out expired.
  i32 SignalAttend(const wchar_t* pszNom, int nTimeout);
  bool SignalAttend(CObjetSignal* pclSignal, int nTimeout);
  void MutexCree(const wchar_t* pszNom, signed char nGenre, int nOption);
  bool MutexDebut(const wchar_t* pszNom, int nTimeout);
  void MutexFin(const wchar_t* pszNom);
  void MutexDetruit(const wchar_t* pszNom);
  void SemaphoreCree(const wchar_t* pszNom, int nMaximum, int nPris, int nOptions);
  bool SemaphoreDebut(const wchar_t* pszNom, int nTimeout);
  // The free places before the call; 2919 when every place is free.
  i32 SemaphoreFin(const wchar_t* pszNom, int nNombre);
  void SemaphoreDetruit(const wchar_t* pszNom);
  // Null: the program's anonymous section; else the argument's slot
  // (CSLevel): a text names a section, an object uses its own, any other
  // value raises 1208.
  void SectionCritiqueDebut(void* pclNiveau);
  void SectionCritiqueFin(void* pclNiveau);

  // ---- Execution modes and version (vm/builtins/CComposanteVMModes.cpp).
  // Each answers from the current state of the launch, the module options
  // and the calling machine; nothing is cached.
  u32 EnModeTest(int nType);
  u32 EnModeTestAutomatique();
  u32 EnModeService();  // 4 (not 1) in service mode
  u32 EnModeProcedureStockee();
  u32 EnModeTabulex();
  u32 EnModeProcedureDifferee();
  u32 EnModeComposant();
  u32 EnModeMCU();
  u32 EnModeWeb();
  u32 EnModeSimulateur();
  u32 EnModePocket();
  u32 EnModeSimulateurPocket();
  u32 EnModeSimulateurAndroid();
  u32 EnModeSimulateurPHP();
  u32 EnModeWebservice();
  u32 EnModeiOS();
  u32 EnModeSimulateuriOS();
  u32 EnModeWindowsPhone();
  u32 EnModeSimulateurWindowsPhone();
  u32 EnModeUWA();
  u32 EnModeSimulateurUWA();
  u32 EnModeWidget();
  u32 EnModeAppleWatch();
  u32 EnModeSimulateurAppleWatch();
  // This build runs 64-bit on Linux: those two answer true.
  u32 EnModeLinux();
  u32 EnMode64bits();
  // Platforms and modes this system never runs in: false.
  u32 EnModeFabrique();
  u32 EnModeWindows();
  u32 EnModeEmulateuriOS();
  u32 EnModeEmulateurAppleWatch();
  u32 EnModeSessionPrelancee();
  u32 EnModeAJAX();
  u32 EnModeAKP();
  u32 EnModeTSE();
  // The main machine's execution mode word.
  i32 ModeExecution();
  // Stores the word, then sets the five machine-wide switches from its
  // bits (0x2 treatment cache on, 0x4 field cache off, 0x10 old duration
  // type, 0x20 keep array values in a multiple assignment, 0x40 force the
  // destructor of non-dynamic objects); answers the word stored.
  i32 ModeExecution(i32 nMode);
  // 0: the runtime's version; 1: the version marker's field; else empty.
  CXYString<wchar_t> VersionVornix(int nType);
  static constexpr const wchar_t* kVERSION = L"21.0.330.0";
  // The version marker a build step may fill: "VersionVI: " then a
  // 14-character field (25 wide characters with the terminating zero).
  static wchar_t ms_szMarqueurVersion[26];

  // ---- Error and exception built-ins (vm/builtins/CComposanteVMErreurs.cpp).
  // Raising with a code outside 1..1000 fails with user error 1128 (error)
  // or 1097 (exception); an action the machine cannot build leaves the
  // machine's error in the component's.
  void ErreurDeclenche(int nCode, const wchar_t* pszMessage);
  void ErreurPropage(const wchar_t* pszMessage);
  void ErreurChangeParametre(int nGenre, const CAny* pclAction, const wchar_t* pszProcedure);
  void ErreurRestaureParametre();
  void ErreurInfo(int nInfo, int nErreur, CAny& clResultat);
  // Level 3 with the user code and message: the machine raises it as an
  // exception once the stub returns.
  void ExceptionDeclenche(int nCode, const wchar_t* pszMessage);
  void ExceptionPropage(const wchar_t* pszMessage);
  void ExceptionChangeParametre(int nMode, const CAny* pclAction);
  void ExceptionRestaureParametre();
  void ExceptionActive();
  i32 ExceptionAffiche();  // 2 when the main machine asks for a restart, else 1
  void ExceptionInfo(int nInfo, int nErreur, CAny& clResultat);
  // 0 changed (an empty name: back to the built-in messages), 1 not a
  // file, 2 not a message file.
  i32 ChargeErreur(const wchar_t* pszFichier);
  // The machine's kind of an error kind of the language (its low 16 bits
  // by the language's table); other values unchanged.
  static int s_nGenreErreurMachine(int nGenre);

  // ---- Execution log, audit, dumps and trace (vm/builtins/CComposanteVMLog.cpp).
  // The writers are the main machine's and the global client context's of
  // the calling machine; a null file takes the default name, and the dumps
  // without a file go into the log or the audit while one is active.
  bool dbgActiveLog(const wchar_t* pszFichier, int nOptions);
  bool dbgActiveAudit(const wchar_t* pszFichier, int nOptions);
  i32 dbgEtatLog();  // 0 without a log
  i32 dbgEtatLog(int nEtat);  // the previous state
  i32 dbgOptionLog();
  i32 dbgOptionLog(int nOptions);  // keeps bit 4 and bits 16-31; the previous options
  i32 dbgEtatAudit();
  i32 dbgEtatAudit(int nEtat);
  i32 dbgOptionAudit();
  i32 dbgOptionAudit(int nOptions);
  // The application's comment record into the log or the audit, when one
  // runs with option 0x40000; else nothing.
  void dbgEcritCommentaireAudit(const wchar_t* pszTexte);
  // A warning of the running code for 1 <= nCode <= 1000; else 1175.
  void dbgDeclencheWarningAudit(int nCode, const wchar_t* pszMessage);
  void dbgSauveDumpMemoire(const wchar_t* pszFichier);
  void dbgSauveDumpDebogage(const wchar_t* pszFichier);
  void dbgDebutDiffMemoire();
  void dbgFinDiffMemoire(const wchar_t* pszFichier);
  void TraceDebut(int nMode, const wchar_t* pszFichier);
  void TraceFin();
  // The text, then the call's further values each after one blank.
  void Trace(const wchar_t* pszTexte);
  // The text built from the format and the call's further values.
  void TraceConstruit(const wchar_t* pszFormat);
  // The text and CR LF on the standard output: Windows-1252 for code of
  // the 8-bit character mode, else UTF-8; the bytes written.
  i32 dbgSortieStandard(const wchar_t* pszTexte);
  void dbgInfo(int nInfo, const CAny* pclParametre, CAny& clResultat);
  // Nothing on this platform (no recording, no event journal, no profiler).
  bool dbgDebutEnregistrement(const wchar_t* pszFichier);
  void dbgFinEnregistrement();
  void JournalEcritEvenement(const wchar_t* pszTexte, int nGenre, int nCategorie);
  void ProfilerDebut(const wchar_t* pszFichier);
  void ProfilerFin();

  static constexpr int kNB_PROPRIETES = 44;
  static constexpr u32 kTYPE_CHAINE = 121;  // the string of the code's string mode
  static const STKLProprieteVM ms_pstTabPropriete[kNB_PROPRIETES];

  // The process's random-number object (include/IHasard.h): asked for from
  // the library shop on the first request and kept; null with the shop's
  // error in pclErreur when it cannot be had.
  static IHasard* spiGetHasard(CXError* pclErreur);
  // Releases the object; the next request asks the shop again.
  static void ReleaseHasard();
  static inline IHasard* ms_piHasard = nullptr;

  // The test error procedure the language registered (dbgSurErreur), one
  // reference held; null when none. s_RAZTraitementErreurTest releases and
  // forgets it (the main machine's end of the method calls).
  //
  // Threads meet here: the checks run outside the language's section,
  // dbgSurErreur in it, the end of the method calls in the general one. So
  // the registration changes under its own lock, and a check takes the
  // procedure with a reference of its own (s_piPrendTraitementErreurTest)
  // before it runs it; the references let go are released outside the
  // lock.
  static void s_SetTraitementErreurTest(IAppelMethode* pi);
  static void s_RAZTraitementErreurTest();
  // The registered procedure with one more reference, which the caller
  // releases; null when none.
  static IAppelMethode* s_piPrendTraitementErreurTest();
  // Whether a procedure is registered (a test that takes no reference).
  static bool s_bTraitementErreurTest() { return ms_piTraitementErreurTest.load(std::memory_order_acquire) != nullptr; }
  static inline std::atomic<IAppelMethode*> ms_piTraitementErreurTest{nullptr};
  static inline std::mutex ms_clMutexTraitementErreurTest;

  // ---- Native functions of user libraries (vm/builtins/CComposanteVMNatif.cpp).
  // The function's parameters follow the fixed arguments on the machine's
  // stack; a failed call answers the integer 0 and leaves its error.
  CAny AppelDLL(const wchar_t* pszDLL, const wchar_t* pszFonction);
  CAny AppelDLL(const wchar_t* pszDLL, int nOrdinal);
  CAny AppelDLL(long nAdresse);
  CAny AppelDLL(CObjetAPI* pclAPI);
  CAny AppelInterface(long nInterface, int nMethode);
  CAny AppelInterface(long nInterface, CObjetAPI* pclAPI);
  // The library's handle (0 with 2802); the library stays open.
  std::uintptr_t ChargeDLL(const wchar_t* pszDLL);
  void DechargeDLL(long nHandle);
  std::uintptr_t Instance();  // the process identifier
  // Copies the bytes (2702 null source, 2703 null destination).
  void Transfert(long nDestination, long nSource, long nTaille);
  // Options 1, 2, 4: the bit of the process-wide options, then the new
  // value when given; any other option: an empty text.
  CAny APIParametre(int nOption, const CAny* pclValeur);
  CAny DotNetVersion(int nOption, const CAny* pclValeur);
  int DotNetDelegue(const wchar_t* psz1, const wchar_t* psz2);

  // ---- Stopwatches and timers (vm/builtins/CComposanteVMChrono.cpp).
  // A number never started: 1125, and 0 for the two that answer.
  void ChronoDebut(int nNumero);
  void ChronoRAZ(int nNumero);
  void ChronoReprend(int nNumero);
  i64 ChronoValeur(int nNumero);
  i64 ChronoFin(int nNumero);  // also ChronoPause
  // A timer on the named procedure (period in hundredths of a second); its
  // number, 0 on failure.
  i32 Timer(const wchar_t* pszProcedure, int nPeriode);
  i32 Timer(const wchar_t* pszProcedure, int nPeriode, int nNumero);
  i32 TimerSys(const wchar_t* pszProcedure, int nPeriode);
  i32 TimerSys(const wchar_t* pszProcedure, int nPeriode, int nNumero);
  // The timer whose procedure the calling machine runs; -1 outside one.
  i32 Timer();
  i32 TimerSys();
  i32 FinTimer(int nNumero);
  i32 FinTimerSys(int nNumero);
  i32 FinTimer();
  i32 FinTimerSys();

  // ---- Assertions and unit-test checks (vm/builtins/CComposanteVMAssertion.cpp).
  i32 dbgActiveAssertion();
  i32 dbgActiveAssertion(int nActive);  // the low byte; the previous switch
  void dbgAssertion(int nCondition, const wchar_t* pszMessage);
  void dbgSurErreur(const wchar_t* pszProcedure);
  // The checks: the checked slots, the report's kind, the user's message
  // (none: null) and the position of its first parameter.
  void __dbgVerifieEgalite(CSLevel* pcl1, CSLevel* pcl2, int nGenre, const wchar_t* pszMessage, int nPremier);
  void __dbgVerifieDifference(CSLevel* pcl1, CSLevel* pcl2, int nGenre, const wchar_t* pszMessage, int nPremier);
  void __dbgVerifieVrai(CSLevel* pcl, int nGenre, const wchar_t* pszMessage, int nPremier);
  void __dbgVerifieFaux(CSLevel* pcl, int nGenre, const wchar_t* pszMessage, int nPremier);
  void __dbgVerifieNull(CSLevel* pcl, int nGenre, const wchar_t* pszMessage, int nPremier);
  void __dbgVerifieNonNull(CSLevel* pcl, int nGenre, const wchar_t* pszMessage, int nPremier);
  void __dbgErreur(int nGenre, const wchar_t* pszMessage, int nPremier);
  // The report of a failed check: the registered procedure, else the
  // assertion treatment, else (automatic test) function 1 of component 54.
  void __AssertionOuResultatTest(const wchar_t* pszTexte, int nGenre, const wchar_t* pszMessage, int nPremier);

  // ---- Nation, language and messages (vm/builtins/CComposanteVMNation.cpp).
  // The language identifier of a nation constant (0 for an unknown one).
  static int nNationVersLangue(int nNation);
  // The nation of a language identifier (0 for an unknown one).
  static int s_nLangueVersNation(int nLangue, int nSousLangue);
  i32 NationVersLangue(int nNation);
  i32 NationVersSousLangue(int nNation);
  i32 LangueVersNation(int nLangue, int nSousLangue);
  i32 LangueVersAlphabet(int nLangue, int nSousLangue);
  CXYString<wchar_t> NationVersNom(int nNation);
  CXYString<wchar_t> LangueVersNom(int nLangue, int nSousLangue);
  i32 Nation();
  i32 Nation(int nNation);
  void iNationImpression(int nNation);
  void iNationImpression(int nNation, int nAlphabet, int nLangue, int nSousLangue, int nExtra);
  bool NationDroiteAGauche();
  i32 ChangeAlphabet(int nAlphabet, int nLangue, int nSousLangue, int nExtra);
  i32 ChangeAlphabet();
  i32 ChangeClavier();  // always 0 here
  // The translated message straight into the call's result slot (left as
  // it is when no message has the number).
  void MessTraduit(int nMessage);
  void MessTraduit(const wchar_t* pszNom, int nMessage);
  CXYString<wchar_t> MessFramework(int nBibliotheque, int nMessage);
  void DateHeureParDefaut(const wchar_t* pszDate, const wchar_t* pszHeure);

  // ---- Command line, directories, resources (vm/builtins/CComposanteVMRepertoire.cpp).
  CXYString<wchar_t> LigneCommande();
  CXYString<wchar_t> LigneCommande(int nParametre);
  CXYString<wchar_t> LigneCommande(const wchar_t* pszOption, const wchar_t* pszDefaut);
  CXYString<wchar_t> fRepExe();
  CXYString<wchar_t> fRepDonnees();
  CXYString<wchar_t> fRepRessource();
  CXYString<wchar_t> fRepGlobalCommun();
  CXYString<wchar_t> fRepGlobalUtilisateur();
  CXYString<wchar_t> fRepDonneesCommun(int nCree);
  CXYString<wchar_t> fRepDonneesUtilisateur(int nCree);
  CXYString<wchar_t> fRepTabulex();
  CXYString<wchar_t> fListeRessource();
  bool fExtraitRessource();  // 1183 naming the function

  // ---- Dynamic code and procedures (vm/builtins/CComposanteVMCode.cpp).
  // The compiler's text and the procedure, as two result values.
  void Compile(const wchar_t* pszNom, const CXYString<wchar_t>& strCode);
  void ChercheProcedure(const wchar_t* pszNom, int nOption);
  void Execute(const wchar_t* pszNom);
  void ExecuteThreadPrincipal(const wchar_t* pszNom);
  void ExecuteTraitement(const wchar_t* pszElement, int nTraitement);
  void ExecuteTraitement(void* piObjetAPCode, int nTraitement);
  void ExecuteTraitement(CSLevel* pclObjet, const wchar_t* pszMethode);
  void ExecuteTraitement(CSLevel* pclObjet, void* piDescription);
  bool ChargeProcedure(const wchar_t* pszNom, int nOption);
  bool DechargeProcedure(const wchar_t* pszNom, int nOption);
  void FinProcedure();
  void FinProcedure(const wchar_t* pszNom);

  // ---- Components and library files (vm/builtins/CComposanteVMComposant.cpp).
  i32 ChargeVJL(const wchar_t* pszChemin);  // -1 (non-fatal) when not loaded
  void DechargeVJL(int nNumero);
  i32 ChargeComposant(const wchar_t* pszNom, const wchar_t* pszChemin, int nOption);
  bool ComposantChargeTout(int nOptions);
  i32 LocaliseComposant(const wchar_t* pszNom, const wchar_t* pszRepertoire);
  CAny ComposantInfo(const wchar_t* pszNom, int nInfo, const wchar_t* pszExtra);
  CXYString<wchar_t> ListeComposant();
  CXYString<wchar_t> ListeDLL();

  // ---- Program end, interface updates, record copies (vm/builtins/CComposanteVMFin.cpp).
  void FinProgramme();
  void RelanceProgramme(int nOption);
  void DemandeMiseAJour();
  void ExecuteMiseAJour();
  // The data file's current record into the value: a native object through
  // the engine, a structure or class instance by object mapping (member by
  // mapped name), under the value's own section or the language's. 1066
  // for a name that is no data file, 1162 for a value that takes no record.
  void FichierVersMemoire(CSLevel* pclValeur, const wchar_t* pszFichier, const wchar_t* pszOption);
  void MemoireVersFichier(CSLevel* pclValeur, const wchar_t* pszFichier);

  // ---- Serialisation and JSON (vm/builtins/CComposanteVMSerialise.cpp):
  // the value into the destination in the format of the options (0x100
  // binary, 0x200 XML, 0x400 JSON; the name: the XML direct form's root
  // element) / the source read back into the value (1 read, 0 failure);
  // a dynamic value as a JSON text and a JSON text as a variant.
  void Serialise(const CSLevel* pclValeur, CGeneriqueObjet* pclDestination, int nOptions, const wchar_t* pszNom);
  i32 Deserialise(const CSLevel* pclValeur, CGeneriqueObjet* pclSource, int nOptions);
  CXYString<char> VariantVersJSON(const CAny& clValeur);
  CAny JSONVersVariant(const char* pszTexte);

 private:
  // The calling thread's machine (word 1 of its current call); null.
  CVM* __pclVMAppel() const;
  // The global client context of the calling machine (the main machine's
  // without one) and its log and audit writer.
  CContexteGlobalClient* __pclContexteGlobalClient() const;
  CLogAudit* __pclLogAudit() const;
  // The thread and synchronisation built-ins' common steps: a time-out
  // below -1 raises 2920 (false); the global language section given up for
  // the rest of the call; the calling machine's thread (the current thread
  // without a machine).
  bool __bVerifieTimeout(int nTimeout);
  void __LibereSectionCritiqueAppel();
  CThread* __pclThreadAppel() const;
  // The trailing values of a call from its 1-based parameter p on: each
  // slot prepared (multi-type values and object references resolved);
  // false at the first failure. Without any, the count is 0.
  bool __bPrepareObjetOuValeur(int nPremier, CSLevel*& pclPremier, int& nNb);
  // The lock around one container operation: 1 nothing taken (the
  // container's own section is held, or one thread runs), 2 the global
  // language section entered (the caller leaves it), 0 entering failed
  // (the machine's error raised).
  int __eDebutSectionCritiqueKL(bool bSectionPropre);
  // Sum or average of an array's column (pszMembre null) or member.
  void __SommeMoyenne(CAny& clResultat, CObjetTableau* pclTableau, int nColonne, const wchar_t* pszMembre,
                      bool bMoyenne);
  // The sum in clResultat divided by nNb (the machine's division).
  static void __DiviseMoyenne(CAny& clResultat, int nNb, CVM* pclVM, CXError* pclErreur);
  // One operation under the lock __eDebutSectionCritiqueKL gives; 0x80000003
  // when it could not be had.
  template <class F>
  u32 __eSousSection(bool bSectionPropre, F&& f);
  // Defile and Depile.
  bool __bRetireElement(CSLevel* pclConteneur, CSLevel* pclCible, int nOption, int nAttente, bool bFile);

  i32 m_nVariable = 0;  // the cell of variable 0
  STParcoursChaine m_tabParcoursChaine[kNB_PARCOURS_CHAINE_FIXES];
  std::unique_ptr<CTableauDeBuffer> m_pclParcoursChaineSuite;  // further records (growth 10, threshold 30)
  // One walk step at a time: a light lock, as every step of a walk takes it
  // and threads seldom walk texts on one object at once.
  CVerrouLeger m_mutexParcoursChaine;
  // The remembered keys of long walked texts (__nCleParcoursTexte), under
  // m_mutexParcoursChaine. Each entry holds one share of its text's block:
  // a holder writes only into a private block, so a shared block keeps the
  // characters its key was made from, and a text changed since is another
  // block, whose key is made afresh. An entry goes with the record of its
  // key, when a newer text needs its place, and with the object's records.
  struct STCleTexte {
    void* pBloc = nullptr;  // one share; null: a free entry
    int nType = 0;
    u32 nCle = 0;
  };
  static constexpr int kNB_CLES_TEXTE = 8;
  STCleTexte m_tabCleTexte[kNB_CLES_TEXTE];
  int m_nProchaineCleTexte = 0;  // the entry a new key takes when none is free
  // Gives up the entries of key nCle, or every entry. REQUIRES: the walk
  // lock.
  void __OublieCleTexte(u32 nCle, bool bToutes);
  STRechercheParcours m_tabRechercheTableau[kNB_RECHERCHE_TABLEAU_FIXES];
  std::unique_ptr<CTableauDeBuffer> m_pclRechercheTableauSuite;  // further records (growth 10, threshold 30)
  std::mutex m_mutexRechercheTableau;  // one store step at a time
  CTableauChrono m_tabChrono;  // the stopwatches
  // The texts of EnumereElement, made on first need.
  struct CSupprimeEnumerationElement {
    void operator()(CEnumerationElementInterne* p) const;
  };
  std::unique_ptr<CEnumerationElementInterne, CSupprimeEnumerationElement> m_pclEnumerationElement;
  // The call's native description made from the built-in's arguments.
  CAny __AppelAPI(CObjetAPI& clAPI, void* pInterface, int nPremier);
};

}  // namespace vj
