// Column accesses of a statement.
//
// CInfoAccesQB: one numbered access, registered when a column name is
// bound: which FROM entry (table number; -1 when the name matched several
// entries, -2 when none or when the access is kept by table name only) and
// which item of it, with what binding learnt of the item: engine type,
// physical size, digits (32 and 6 until bound), locale, default value (the
// 4-byte integer 0 until bound), enumeration and combination descriptions
// (not owned: the data model keeps them). Its IInfoRubrique face answers
// from these fields; the forms taking a data access ignore it.
//
// CTableauAccesQB: the statement's accesses, one reference held on each
// (an access is counted, as every item information); positions are the
// access numbers used by column references and nodes. An access is never
// listed twice: the same table number and column name (and, for table
// number -2, the same table name) give the index already there; past a few
// accesses they are found through an ordered index of the list, not by
// reading it whole for each column bound.
#pragma once

#include <cstddef>
#include <map>
#include <vector>

#include "sql/expressions/CInfoRubrique.h"
#include "sql/statements/CXCachedString.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

class CContext;
class CHashTableBounce;
class CInfoFrom;
class ICombinaisonVM;
class ICommandeForOp;
class ICopyContextInfo;
class IDataAccess;
class IEnumerationVM;

class CInfoAccesQB : public CInfoRubrique {
 public:
  static constexpr int kTABLE_AMBIGUE = -1;
  static constexpr int kTABLE_PAR_NOM = -2;

  CInfoAccesQB() : CInfoAccesQB(kTABLE_PAR_NOM, nullptr, nullptr, -1) {}
  // nIndice: the array element as written (from 1), -1 when none.
  CInfoAccesQB(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice);
  // REQUIRES: both names are strings of the engine's string cache (a
  // column's own names), which the access holds by one more use each
  // rather than by a look-up of their texts under the cache's lock.
  struct STDuCache {};
  CInfoAccesQB(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice, STDuCache);
  CInfoAccesQB(const CInfoAccesQB&) = delete;
  CInfoAccesQB& operator=(const CInfoAccesQB&) = delete;
  ~CInfoAccesQB() override = default;

  // ---- IInfoRubrique.
  const wchar_t* pszGetNomFichier() const override { return m_sTable.pszGetOuVide(); }
  const wchar_t* pszGetNomRubrique() const override { return m_sColonne.pszGetOuVide(); }
  const wchar_t* pszGetNomRubriqueOriginale() const override { return pszGetNomRubrique(); }
  int nGetIndice() const override { return m_nIndice; }
  int nGetTaillePhysique(IDataAccess*) override { return static_cast<int>(m_nTaille); }
  int eGetTypeQB(IDataAccess*) override { return static_cast<int>(m_eType); }
  CAny clGetValeurDefaut(IDataAccess*) const override { return m_clDefaut; }
  int nGetTaillePhysique() const override { return static_cast<int>(m_nTaille); }
  int eGetTypeQB() const override { return static_cast<int>(m_eType); }
  CAny clGetValeurDefaut() const override { return m_clDefaut; }
  const CAny* pclGetValeurDefaut() const override { return &m_clDefaut; }
  const wchar_t* pszGetNomFichierOriginal() const override { return pszGetNomFichier(); }
  void GetIntegerAndDecimalPart(IDataAccess*, int* pnEntiere, int* pnDecimale) const override {
    if (pnEntiere != nullptr) *pnEntiere = m_nEntiere;
    if (pnDecimale != nullptr) *pnDecimale = m_nDecimale;
  }
  // Null when the item has no locale.
  const wchar_t* pszGetUnicodeLocale(IDataAccess*) const override {
    return m_sLocale.bEstVide() ? nullptr : m_sLocale.pszGet();
  }
  IEnumerationVM* vpiGetDescriptionEnumeration(IDataAccess*) const override { return m_piEnumeration; }
  ICombinaisonVM* vpiGetDescriptionCombinaison(IDataAccess*) const override { return m_piCombinaison; }
  int vnGetIntegerPart() const override { return m_nEntiere; }
  int vnGetDecimalPart() const override { return m_nDecimale; }

  IEnumerationVM* piGetEnumerationVM() const { return m_piEnumeration; }
  ICombinaisonVM* piGetCombinaisonVM() const { return m_piCombinaison; }
  int nGetNumTable() const { return m_nTable; }
  void SetNumTable(int n) { m_nTable = n; }

  // Where the binding's answers came from, for a second reference of the
  // same access: the binder's mark of its descriptions (0: none, or the
  // answers are not from a table's description), the locale then, the
  // FROM entry whose name's string was given as the table's (its views
  // with it) and its count of name changes then, the statement the names
  // were described in, and whether the item's writability was checked.
  // The column's name given was the access's own string, which stays
  // until xDuplique, which forgets the mark as SetInfo does (a mark of 0
  // holds nothing).
  struct STDescription {
    u64 nMarque = 0;
    const void* pLocale = nullptr;
    const CInfoFrom* pclFrom = nullptr;
    const ICommandeForOp* piContexte = nullptr;
    u32 nChangementsNom = 0;
    bool bEcriture = false;
  };
  const STDescription& stGetDescription() const { return m_stDescription; }
  void SetDescription(const STDescription& st) { m_stDescription = st; }
  // The column's name as the access holds it: the string of the cache the
  // access was made with (null when none).
  const wchar_t* pszGetColonneCache() const { return m_sColonne.pszGet(); }
  u32 eGetType() const { return m_eType; }

  // What binding learnt of the item.
  void SetInfo(u32 eType, unsigned nTaille, const CAny& clDefaut, int nEntiere, int nDecimale,
               const CXYString<wchar_t>& sLocale, IEnumerationVM* piEnumeration, ICombinaisonVM* piCombinaison) {
    m_stDescription.nMarque = 0;
    m_eType = eType;
    m_nTaille = nTaille;
    m_clDefaut = clDefaut;
    m_nEntiere = nEntiere;
    m_nDecimale = nDecimale;
    m_sLocale = sLocale;
    m_piEnumeration = piEnumeration;
    m_piCombinaison = piCombinaison;
  }

  // A freshly built access made a copy of another: table number, array
  // index, default value, type, size, digits, names. The locale and the
  // descriptions stay empty.
  void xDuplique(const CInfoAccesQB* pclSource);
  // The same fields, for another context (the source recorded in the map).
  void vxCopyContext(CContext* pclContexte, CInfoRubrique* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags) override;
  CInfoAccesQB* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                 unsigned nFlags);
  CInfoRubrique* vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) override {
    return vxpclCopyContext(nullptr, pclCopies, piInfo, nFlags);
  }
  static void s_OublieCopie(CInfoAccesQB* pclSource, CInfoAccesQB* pclCopie, CHashTableBounce* pclCopies) {
    CInfoRubrique::s_OublieCopie(pclSource, pclCopie, pclCopies);
  }

  // A statement makes one a column it reads (and its copies their own), freed
  // at its end: blocks of the class's own size come from the library's
  // recycler (at most kMAX_ACCES_LIBRES kept), a derived object's of another
  // size from the heap.
  static constexpr std::size_t kMAX_ACCES_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

 private:
  CXCachedString m_sTable;
  CXCachedString m_sColonne;
  CXYString<wchar_t> m_sLocale;
  CAny m_clDefaut;
  int m_nTable;
  int m_nIndice;
  u32 m_eType = 0;
  unsigned m_nTaille = 0;
  int m_nEntiere = 32;
  int m_nDecimale = 6;
  IEnumerationVM* m_piEnumeration = nullptr;
  ICombinaisonVM* m_piCombinaison = nullptr;
  STDescription m_stDescription;
};

class CTableauAccesQB {
 public:
  // The list starts in the room of one the thread ended last (a
  // statement's list, one a statement), when one is kept.
  CTableauAccesQB();
  CTableauAccesQB(const CTableauAccesQB&) = delete;
  CTableauAccesQB& operator=(const CTableauAccesQB&) = delete;
  // Gives back every access; the list's room is kept for the thread's next
  // list (a few of at most 32 accesses).
  ~CTableauAccesQB();

  int nGetNbAcces() const { return static_cast<int>(m_tab.size()); }
  // Null outside the list.
  CInfoAccesQB* pclGetAcces(int n) const {
    return n >= 0 && n < nGetNbAcces() ? m_tab[static_cast<std::size_t>(n)] : nullptr;
  }
  // The index of the access to that column of that table (for -2, of that
  // table name too), appended when new. The array index takes no part.
  // bDuCache: both names are strings of the engine's string cache
  // (CInfoAccesQB::STDuCache).
  int nAjouteAccesQB(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                     bool bDuCache = false);
  // REQUIRES: a valid index.
  int nNumFichierQB(int n) const { return m_tab[static_cast<std::size_t>(n)]->nGetNumTable(); }
  // Gives back every access and empties the list.
  void Clear();
  // Appends a copy of each access of the other list.
  void xDuplique(const CTableauAccesQB* pclAutre);
  // Each access of the source, from the map or copied, at the same index.
  void vxCopyContext(CContext* pclContexte, const CTableauAccesQB* pclSource, CHashTableBounce* pclCopies,
                     ICopyContextInfo* piInfo, unsigned nFlags);

 private:
  // Below this many accesses the list is read one by one.
  static constexpr std::size_t kPEU = 16;
  // An access's identity: table number, column name and, for table number
  // -2 alone, table name (the texts the access or the caller holds).
  struct STCle {
    int nTable;
    const wchar_t* pszColonne;
    const wchar_t* pszTable;
  };
  // Table numbers, then the names as the list compares them (case and
  // accents ignored).
  struct CCleAvant {
    bool operator()(const STCle& a, const STCle& b) const;
  };
  static STCle s_stCle(int nTable, const wchar_t* pszTable, const wchar_t* pszColonne);
  // Whether an access's column name and a name are the same, case and
  // accents ignored (STR_nCompareW with the standard flags); bDuCache: the
  // name is a string of the engine's case-sensitive cache, as the access's.
  static bool s_bMemeColonne(const wchar_t* pszAcces, const wchar_t* pszNom, bool bDuCache);
  // Appends one held by the list (reference taken).
  int __nAjoute(CInfoAccesQB* pcl);
  // Forgets the index (the list changed otherwise than by an append).
  void __OublieIndex() {
    m_mapIndex.clear();
    m_nIndexes = 0;
  }
  std::vector<CInfoAccesQB*> m_tab;
  // The first access of each identity among the first m_nIndexes.
  std::map<STCle, int, CCleAvant> m_mapIndex;
  std::size_t m_nIndexes = 0;
};

}  // namespace vj
