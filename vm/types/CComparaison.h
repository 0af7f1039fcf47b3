// CComparaison: the comparison functions with which the language's arrays
// and associative arrays are sorted and searched. A sort or a search asks a
// chooser once for the function that fits the element type and criteria,
// fills one CParametre, then calls the function for every pair. Every
// function takes the address of a first value, of a second value and the
// parameter record, and answers negative, zero or positive.
//
// Sort comparisons (s_nCompare...) receive two elements; search comparisons
// (s_nCherche...) the searched key first and an element second. A name
// ending in Dec is the descending twin: the same comparison with its
// operands exchanged (the place of empty elements included).
//
// Element shapes: Offset, the value inline at nOffset; Classe, the element
// is a reference to a class instance, the value at nOffset in its member
// area; DynStruct, a reference to a dynamic structure, the value at nOffset
// in its value block; Critere, several cells of one row. Empty elements
// (absent, freed or being freed instance, structure without value block):
// two empty ones are equal, an empty one sorts after a non-empty one
// (last ascending, first descending); a search key against an empty element
// gives -1.
//
// The comparisons report no errors: what cannot be compared counts as equal.
// They keep no state of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj {

class CTypeCommun;
class CVM;
class CObjetProcedure;
class CGeneriqueObjet;
class CGeneriqueCollection;
class CGeneriqueCritereTri;
class CSLevel;
class CXError;

// CParametreTri: the criteria of one sort or search over elements that
// are objects (members of structures, classes and component objects,
// columns of a component's keyed array): the machine and the error every
// comparison uses, the criteria in the order of the text (owned), the
// searched values (one slot per criterion, null for a sort) and the
// element type. A criteria comparison runs the criteria in order while
// the order is 0; the first non-zero order is the answer, a criterion that
// fails ends it with false. No criterion: every pair is equal.
//
// The comparison functions below reach it through CParametre::nOffset;
// the sorting side makes the criteria (_vbAjouteCritere of its derived
// parameters). Lives on the stack of the operation that sorts or searches.
class CParametreTri {
 public:
  CParametreTri() = default;
  CParametreTri(CVM* pclVM, CXError* pclErreur, const CTypeCommun* pclTypeElement = nullptr)
      : m_pclVM(pclVM), m_pclErreur(pclErreur), m_pclTypeElement(pclTypeElement) {}
  CParametreTri(const CParametreTri&) = delete;
  CParametreTri& operator=(const CParametreTri&) = delete;

  // Two elements, and an element against the searched values.
  virtual bool bCompareElement(CGeneriqueObjet* pcl1, CGeneriqueObjet* pcl2, int& nResultat);
  virtual bool bCompareElement(CGeneriqueObjet* pcl, int& nResultat);
  // Two rows (0-based) of the criteria's own container, and a row
  // against the searched values.
  bool bCompareIndice(int i, int j, int& nResultat);
  bool bCompareIndice(int i, int& nResultat);
  // Elements i and j (0-based) of a collection fetched, compared, released;
  // false when one is missing or a criterion fails.
  bool bCompareElementCollection(CGeneriqueCollection* pclCollection, int i, int j, int& nResultat);

  // One criterion of a list read: its 0-based index, name, direction,
  // binary-order flag, options and the member's type. The base makes none
  // (false); the member and search forms of the sorting side make theirs.
  virtual bool _vbAjouteCritere(int nIndice, const wchar_t* pszNom, bool bCroissant, bool bOrdreBinaire,
                                u32 nOptions, CTypeCommun& clTypeMembre);

  // Cuts a criteria text in place: criteria are separated by ';', a run of
  // several ';' counts as one separator, each separator becomes a NUL. The
  // answer is 1 plus the number of separators followed by text (an empty
  // text counts 1; ";name" counts 2).
  static int s_nGetNbCritere(wchar_t* pszTexte);
  // The criteria a cut list really holds (REQUIRES: the list ends with two
  // NULs, as the copy of a text with one extra NUL gives): its pieces up to
  // the first empty
  // one (";name" holds none). pfn receives each piece (0-based index, name
  // without its signs, ascending); a false answer stops the reading with
  // false. Leading '+' and '-' set the direction, the last one counting.
  using PFN_Critere = bool (*)(void* pContexte, int nIndice, const wchar_t* pszNom, bool bCroissant);
  static bool s_bLitCritere(const wchar_t* pszCoupe, PFN_Critere pfn, void* pContexte, int& nLu);
  // Reads a criteria text: copied with one extra NUL, cut, then read as
  // below. False at the first criterion _vbAjouteCritere refuses.
  bool bAnalyseCritere(const wchar_t* pszTexte, signed char bOrdreBinaire, int nOptions);
  // Reads a cut list (its pieces up to the first empty one), each piece
  // handed to _vbAjouteCritere; the count is not used.
  bool bAnalyseCritere(const wchar_t* pszListe, int nNbCritere, signed char bOrdreBinaire, int nOptions);

  // A criterion appended (owned from now on, also when false).
  bool bAjouteCritere(CGeneriqueCritereTri* pclCritere);
  int nGetNbCritere() const;
  CVM* pclGetVM() const { return m_pclVM; }
  CXError* pclGetErreur() const { return m_pclErreur; }
  const CTypeCommun* pclGetTypeElement() const { return m_pclTypeElement; }
  // The searched values (null for a sort).
  CSLevel* pclGetValeurs() const { return m_pclValeurs; }

 protected:
  ~CParametreTri();

  CVM* m_pclVM = nullptr;
  CXError* m_pclErreur = nullptr;
  const CTypeCommun* m_pclTypeElement = nullptr;
  CSLevel* m_pclValeurs = nullptr;

 private:
  // The criteria, owned (std::vector of owners: the criterion type is only
  // declared here).
  std::vector<CGeneriqueCritereTri*> m_tabCritere;
};

class CComparaison {
 public:
  struct CParametre {
    // The compared value's byte offset in the element; for the functions
    // over several members the address of their STInfoTri; for the criteria
    // functions the address of the CParametreTri. Pointer-sized: it carries
    // addresses.
    std::uintptr_t nOffset = 0;
    const CTypeCommun* pclType = nullptr;  // the type of the compared values
    bool bCompatAnsi = false;              // ANSI/Unicode compatibility modes 1 and 2
    u32 nOption = 0;                       // text comparison options in the high 16 bits
  };
  struct STCritereTri {
    std::uintptr_t nOffset = 0;  // the member's offset, or the cell (index or offset) of a row
    u8 bCroissant = 1;           // non-zero ascending
    const CTypeCommun* pclType = nullptr;
  };
  struct STInfoTri {
    i32 nNbCritere = 0;
    STCritereTri* pstCritere = nullptr;  // in priority order
    CObjetProcedure* pclProcedure = nullptr;
    CVM* pclVM = nullptr;
    const CTypeCommun* pclTypeElement = nullptr;
    bool bMemorise = false;
  };
  using PFN_Compare = int (*)(const void* p1, const void* p2, const CParametre& st);

  // What s_nCompareFonction1 throws when the procedure's call fails.
  static constexpr int kEXCEPTION_COMPARAISON = 1;
  // Flags of s_pfnGetComparaison.
  static constexpr int kDECROISSANT = 0x1;
  static constexpr int kDECIMAL_REFERENCE = 0x2;
  // Container kinds of the member choosers.
  static constexpr u16 kCONTENEUR_STRUCTURE = 36;
  static constexpr u16 kCONTENEUR_STRUCTURE_DYNAMIQUE = 4132;

  // ---- Choosers.
  static PFN_Compare s_pfnGetComparaison(const CTypeCommun& clType, int nFlags);
  // One criterion of a typed kind gets its single-member function (the
  // parameter's nOffset and pclType overwritten with the criterion's);
  // otherwise one of the several-member functions (the parameter kept).
  static PFN_Compare s_pfnGetComparaisonMembre(u16 wConteneur, const STInfoTri& stInfo, CParametre& st);
  static PFN_Compare s_pfnGetComparaisonMultiCritre(u16 wConteneur);

  // ---- Offset shape.
  static int s_nCompareEntierOffset(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareEntierOffsetDec(const void* p1, const void* p2, const CParametre& st);
  // Decimal twins carry Dec before the storage forms of their operands
  // (PSB inline, PTR by reference).
  static int s_nCompareDecimalOffset_PSB_PSB(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDecimalOffsetDec_PSB_PSB(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDecimalOffset_PTR_PTR(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDecimalOffsetDec_PTR_PTR(const void* p1, const void* p2, const CParametre& st);
  template <typename T>
  static int s_nCompareChaineOffset(const void* p1, const void* p2, const CParametre& st);
  template <typename T>
  static int s_nCompareChaineOffsetDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareChaineXOffset(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareChaineXOffsetDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareEnumOffset(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareEnumOffsetDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareOffset(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareOffsetDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nChercheEntierOffset(const void* pCle, const void* p, const CParametre& st);
  template <typename T>
  static int s_nChercheChaineOffset(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheOffset(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheOffsetDec(const void* pCle, const void* p, const CParametre& st);

  // ---- Classe and DynStruct shapes (the empty-element rule applies).
  static int s_nCompareEntierClasse(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareEntierClasseDec(const void* p1, const void* p2, const CParametre& st);
  template <typename T>
  static int s_nCompareChaineClasse(const void* p1, const void* p2, const CParametre& st);
  template <typename T>
  static int s_nCompareChaineClasseDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareChaineXClasse(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareChaineXClasseDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDecimalClasse(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDecimalClasseDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareEntierDynStruct(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareEntierDynStructDec(const void* p1, const void* p2, const CParametre& st);
  template <typename T>
  static int s_nCompareChaineDynStruct(const void* p1, const void* p2, const CParametre& st);
  template <typename T>
  static int s_nCompareChaineDynStructDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareChaineXDynStruct(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareChaineXDynStructDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDecimalDynStruct(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDecimalDynStructDec(const void* p1, const void* p2, const CParametre& st);
  static int s_nChercheEntierClasse(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheEntierDynStruct(const void* pCle, const void* p, const CParametre& st);

  // ---- Several members (nOffset: an STInfoTri).
  static int s_nCompareStruct(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDynStruct(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareClasse(const void* p1, const void* p2, const CParametre& st);

  // ---- Criteria objects (nOffset: a CParametreTri); their values are
  // handed over as value objects by the sorting side.
  static int s_nCompareDINOCritere(const void* p1, const void* p2, const CParametre& st);
  static int s_nChercheDINOCritere(const void* pCle, const void* p, const CParametre& st);

  // ---- Cells of two-dimension rows (nOffset: an STInfoTri).
  static int s_nCompareEntierCritere(const void* p1, const void* p2, const CParametre& st);
  template <typename T>
  static int s_nCompareChaineCritere(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareCritere(const void* p1, const void* p2, const CParametre& st);

  // ---- Searches of one member (key first; the Dec form orders the member
  // against the key). Keys: an integer; a reference to a decimal value; a
  // shared string or buffer of the member's kind; a reference to an
  // enumeration value. An empty element gives -1.
  static int s_nChercheDecimalOffset_PTR_PSB(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDecimalOffset_PTR_PSBDec(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheChaineXOffset(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheChaineXOffsetDec(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheEnumOffset(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheEntierClasseDec(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDecimalClasse(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDecimalClasseDec(const void* pCle, const void* p, const CParametre& st);
  template <typename T>
  static int s_nChercheChaineClasse(const void* pCle, const void* p, const CParametre& st);
  template <typename T>
  static int s_nChercheChaineClasseDec(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheChaineXClasse(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheChaineXClasseDec(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheEntierDynStructDec(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDecimalDynStruct(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDecimalDynStructDec(const void* pCle, const void* p, const CParametre& st);
  template <typename T>
  static int s_nChercheChaineDynStruct(const void* pCle, const void* p, const CParametre& st);
  template <typename T>
  static int s_nChercheChaineDynStructDec(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheChaineXDynStruct(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheChaineXDynStructDec(const void* pCle, const void* p, const CParametre& st);

  // ---- Searches of several members (nOffset: an STInfoTri; the key an
  // array of references to the searched values, one per criterion). The
  // Struct/DynStruct/Classe forms compare typed kinds key against member
  // whatever the direction, generic members in the criterion's direction;
  // the Membres forms follow each criterion's direction for every kind.
  static int s_nChercheStruct(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDynStruct(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheClasse(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheMembresDynStruct(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheMembresClasse(const void* pCle, const void* p, const CParametre& st);

  // ---- Cells of rows: more kinds, and the searches (key: an array of
  // references, one per criterion; ascending orders the key against the
  // cell, descending the cell against the key).
  static int s_nCompareDecimalCritere(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareChaineXCritere(const void* p1, const void* p2, const CParametre& st);
  static int s_nChercheEntierCritere(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDecimalCritere(const void* pCle, const void* p, const CParametre& st);
  template <typename T>
  static int s_nChercheChaineCritere(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheChaineXCritere(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheCritere(const void* pCle, const void* p, const CParametre& st);

  // ---- Identity searches: 0 exactly when the element's member designates
  // the searched object.
  static int s_nChercheStructureOffset(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDynStructOffset(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheInstanceOffset(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDINOOffset(const void* pCle, const void* p, const CParametre& st);
  // A cell (index nOffset) of a row of dynamic values against a stack slot
  // key; -1 when the cell's raw value cannot be reached.
  static int s_nCherchePileVariantOffset(const void* pCle, const void* p, const CParametre& st);

  // ---- Criteria objects over fixed and dynamic structures (nOffset: the
  // CParametreTri): a fixed structure is wrapped, each side, in a
  // temporary dynamic structure over its memory and the class of pclType.
  static int s_nCompareStructCritere(const void* p1, const void* p2, const CParametre& st);
  static int s_nCompareDynStructCritere(const void* p1, const void* p2, const CParametre& st);
  static int s_nChercheStructCritere(const void* pCle, const void* p, const CParametre& st);
  static int s_nChercheDynStructCritere(const void* pCle, const void* p, const CParametre& st);
  // Class instances: each element is wrapped in a temporary variable of the
  // element type (pclType) that designates its instance.
  static int s_nCompareClasseCritere(const void* p1, const void* p2, const CParametre& st);
  static int s_nChercheClasseCritere(const void* pCle, const void* p, const CParametre& st);

  // ---- A sort by the application's procedure (nOffset: an STInfoTri whose
  // procedure, machine and element type are set): the procedure's integer
  // answer. When the call fails the machine's exception (an integer) is
  // thrown for the sorting routine to end the sort.
  static int s_nCompareFonction1(const void* p1, const void* p2, const CParametre& st);
  // How the procedure is called: the machine of the sort information, the
  // two elements and the information (procedure, element type); the
  // procedure's answer, or the integer exception when the call fails.
  // Installed by the machine (CVM::nCallbackComparaison1); none: every
  // pair is equal.
  using PFN_nAppelleComparaison = int (*)(CVM* pclVM, const void* p1, const void* p2, STInfoTri* pstInfo);
  static PFN_nAppelleComparaison ms_pfnAppelleComparaison;

  // The value at an element of a shape; null for an empty element.
  static const unsigned char* s_pbyValeurClasse(const void* pElement, std::uintptr_t nOffset);
  static const unsigned char* s_pbyValeurDynStruct(const void* pElement, std::uintptr_t nOffset);

 private:
  CComparaison() = delete;
};

}  // namespace vj
