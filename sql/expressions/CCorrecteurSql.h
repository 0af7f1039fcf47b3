// CCorrecteurSql: the state a binder hands the expression nodes while it
// checks a tree: its error manager, the comparison context (the engine type
// of the left operand of the comparison being checked, with its enumeration
// and combination descriptions; a parameter takes its type from it), the
// result of the last name bound, its flags and its option byte.
//
// The questions the binding of names asks of the data model are virtual;
// this least binder answers them as a binder that knows no table would, and
// the binders of the statements answer from their data model.
#pragma once

#include "util/platform/VJTypes.h"
#include "util/platform/WinRect.h"

namespace vj {

class CAny;
class CColonne;
class CGestionErreur;
class CInfoFrom;
class CTableauView;
class CTString;
class CTStringArray;
class INAConnectionDescription;
class ICombinaisonVM;
class ICommandeForOp;
class IEnumerationVM;
template <typename T>
class CXYString;

class CCorrecteurSql {
 public:
  // Option bits.
  static constexpr u8 kOPTION_HAVING_SELECT = 0x02;   // select-list expressions valid in HAVING; columns compared
                                                      // with enumeration literals stay unmarked
  static constexpr u8 kOPTION_HAVING_SELECT2 = 0x04;  // select-list expressions valid in HAVING
  static constexpr u8 kOPTION_VERIFIE_CLIENT = 0x08;  // check on the client what runs on the server
  // Flag bits.
  static constexpr u32 kFLAG_REFUSE_ENUMERATION = 0x04;  // enumeration and combination items refused
  static constexpr u32 kFLAG_VERIFIE_SERVEUR = 0x08;     // bind even what runs on the server
  static constexpr u32 kFLAG_GROUP_BY = 0x10;            // a GROUP BY entry is being checked
  static constexpr u32 kFLAG_REFUSE_ALIAS_AGREGAT = 0x20;

  // Answers of eRetrouveTable.
  enum eRETROUVE : int {
    kTROUVEE = 0, kAMBIGUE = 1, kERREUR = 2, kABSENTE = 3, kSANS_TABLE = 4, kALIAS_SELECT = 5, kALIAS_AGREGAT = 6
  };

  struct stContexteComparaison {
    u32 eTypeGauche = 0;
    IEnumerationVM* piEnumeration = nullptr;
    ICombinaisonVM* piCombinaison = nullptr;
    // eTypeGauche's value type, where the one who set the context looked it
    // up once for many values (bTypeKLConnu; 0: the type has none).
    u16 wTypeKLGauche = 0;
    bool bTypeKLConnu = false;
  };

  explicit CCorrecteurSql(CGestionErreur* pclErreur, u8 byOptions = 0) : m_pclErreur(pclErreur), m_byOptions(byOptions) {}
  CCorrecteurSql(const CCorrecteurSql&) = delete;
  CCorrecteurSql& operator=(const CCorrecteurSql&) = delete;
  virtual ~CCorrecteurSql() = default;

  CGestionErreur* pclGetErreur() const { return m_pclErreur; }
  u8 byGetOptions() const { return m_byOptions; }
  void SetOptions(u8 by) { m_byOptions = by; }
  u32 dwGetFlags() const { return m_dwFlags; }
  void SetFlags(u32 dw) { m_dwFlags = dw; }

  const stContexteComparaison& stGetContexte() const { return m_stContexte; }
  void RAZContexte() { m_stContexte = stContexteComparaison{}; }
  void SetContexte(u32 eTypeGauche) {
    m_stContexte = stContexteComparaison{};
    m_stContexte.eTypeGauche = eTypeGauche;
  }
  // With the enumeration (type 42) or combination (type 43) its values
  // are read in (not counted).
  void SetContexte(u32 eTypeGauche, IEnumerationVM* piEnumeration, ICombinaisonVM* piCombinaison) {
    SetContexte(eTypeGauche);
    m_stContexte.piEnumeration = piEnumeration;
    m_stContexte.piCombinaison = piCombinaison;
  }
  // The same with eTypeGauche's value type as the type table gives it.
  void SetContexte(u32 eTypeGauche, IEnumerationVM* piEnumeration, ICombinaisonVM* piCombinaison, u16 wTypeKL) {
    SetContexte(eTypeGauche, piEnumeration, piCombinaison);
    m_stContexte.wTypeKLGauche = wTypeKL;
    m_stContexte.bTypeKLConnu = true;
  }

  // The result of the last name bound: type, enumeration, combination.
  u32 eGetTypeResultat() const { return m_eTypeResultat; }
  IEnumerationVM* piGetEnumerationResultat() const { return m_piEnumerationResultat; }
  ICombinaisonVM* piGetCombinaisonResultat() const { return m_piCombinaisonResultat; }
  void SetResultat(u32 eType, IEnumerationVM* piEnumeration, ICombinaisonVM* piCombinaison) {
    m_eTypeResultat = eType;
    m_piEnumerationResultat = piEnumeration;
    m_piCombinaisonResultat = piCombinaison;
  }
  void RAZResultat() { SetResultat(0, nullptr, nullptr); }

  // ---- The data model's answers to the binding of names.
  // Whether the column belongs to the FROM entry: 0 it does, go on; 2 an
  // error was raised; any other answer ends the binding successfully.
  virtual int eAppartientColonne(const wchar_t*, CInfoFrom*, ICommandeForOp*, tagRECT, tagRECT, signed char) {
    return 0;
  }
  // Whether the array index suits the item.
  virtual bool bIndiceColonneOk(const wchar_t*, const wchar_t*, int, ICommandeForOp*) { return true; }
  // Finds the table of an unqualified column (eRETROUVE); on kTROUVEE the
  // table name and alias of the reference are set.
  virtual int eRetrouveTable(CColonne&, ICommandeForOp*, signed char) { return kABSENTE; }
  // 0 the table exists; 2 an error was raised.
  virtual int eExisteTable(const wchar_t*, ICommandeForOp*, tagRECT) { return 0; }
  // The item's description; false after an error.
  virtual bool vbGetInfo(const wchar_t* pszTable, CTableauView* pclVue, const wchar_t* pszColonne,
                         ICommandeForOp* piCommande, u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale,
                         CXYString<wchar_t>& sLocale, CAny* pclDefaut, IEnumerationVM** ppiEnumeration,
                         ICombinaisonVM** ppiCombinaison, signed char bInfo, tagRECT stColonne);
  // The key type of a table item; 0 unknown.
  virtual u16 wGetKeyType(const wchar_t*, const wchar_t*) { return 0; }
  // A mark of vbGetInfo's answers from a table's description: 0 where the
  // same names may be answered otherwise from one call to the next (this
  // binder's); otherwise, while the mark stands, vbGetInfo answers the same
  // texts in the same statement, under the same locale, as it did (the
  // binder changes it whenever such an answer may change, and no two
  // binders share one).
  u64 nGetMarqueInfo() const { return m_nMarqueInfo; }
  // Whether the last vbGetInfo answered from a table's description (the
  // answers the mark covers).
  bool bInfoDeDescription() const { return m_bInfoDeDescription; }

  // ---- The rest of the data model's questions; the answers here are those
  // of a binder that knows no table (CCorrecteurSqlQB and its kin answer
  // from their model).
  // The binder checks a statement being edited rather than run.
  virtual bool vbIsTypeEdit() const { return false; }
  // The full-text index of that name in one FROM table: its table's FROM
  // name and its own name copied to the buffers (257 characters each).
  virtual bool bRetrouveIndexFullText(ICommandeForOp*, const wchar_t*, tagRECT, wchar_t*, wchar_t*) { return false; }
  // The full-text index of the table over those columns (name to the buffer).
  virtual bool bRetrouveIndexFullText(ICommandeForOp*, const wchar_t*, CTStringArray*, tagRECT, wchar_t*) {
    return false;
  }
  // The columns of one table, for INSERT without a column list and "*":
  // select the table, count and name its columns, whether an INSERT must
  // give one a value, end.
  virtual bool bGetDescriptionTable(const wchar_t*, ICommandeForOp*) { return false; }
  virtual void FinDescriptionTable() {}
  virtual int nGetNbColonne() const { return 0; }
  // Copies the name (257 characters with the terminator at most).
  virtual void GetNomColonne(int, wchar_t*) const {}
  virtual bool bInsertDoitAvoirUneValeur(int) const { return false; }
  // The name is that of an existing query or snapshot.
  virtual bool vbRequeteOuSnapshot(const wchar_t*) { return false; }
  // The table lies in an external database: that database's name, its
  // connection's description (one reference for the caller, null when
  // none).
  virtual bool bIsTableExt(const wchar_t*) const { return false; }
  virtual CTString clGetNomBaseExt(const wchar_t*) const;
  virtual INAConnectionDescription* xpiGetDescriptionTableCS(const wchar_t*) const { return nullptr; }
  // What a statement's placement asks of a FROM entry's table, the three
  // above in their order: the query or snapshot, the external database,
  // its connection's description (one reference for the caller, null when
  // none). A failure throws as the question that failed, the answers
  // before it written.
  virtual void vxPlacementTable(const wchar_t* pszNom, bool* pbRequete, bool* pbExterne,
                                INAConnectionDescription** ppiConnexion) {
    *ppiConnexion = nullptr;
    *pbRequete = vbRequeteOuSnapshot(pszNom);
    *pbExterne = bIsTableExt(pszNom);
    *ppiConnexion = xpiGetDescriptionTableCS(pszNom);
  }
  // Elements of an array column (1 for a plain one).
  virtual int nGetDimension(const wchar_t*, const wchar_t*, ICommandeForOp*) const { return 1; }
  virtual bool bEstCleComposee(const wchar_t*, const wchar_t*) const { return false; }

  // ---- A select entry's column searched among the select aliases.
  // The check of a select list arms the binder with the column of the
  // entry it checks and its statement; a binder that then looks that
  // column's name up among the statement's select aliases one by one (a
  // list of fewer than kALIAS_PEU entries) notes the name it searched (the
  // column's own text of then), the list's count and the first entry whose
  // alias compared equal (the count when none). The list's check of that
  // entry's alias, when the alias is that name's text and the list and its
  // aliases did not change, makes the very same comparisons: it reads the
  // answer here.
  static constexpr int kALIAS_PEU = 16;
  struct STAliasCherche {
    const CColonne* pclColonne = nullptr;
    const ICommandeForOp* piCommande = nullptr;
    const wchar_t* pszNom = nullptr;
    int nSelect = 0;
    int nPremier = 0;
    bool bNote = false;
  };
  const STAliasCherche& stGetAliasCherche() const { return m_stAliasCherche; }
  void ArmeAliasCherche(const CColonne* pclColonne, const ICommandeForOp* piCommande) {
    m_stAliasCherche = STAliasCherche{pclColonne, piCommande};
  }
  void NoteAliasCherche(const CColonne* pclColonne, const ICommandeForOp* piCommande, const wchar_t* pszNom,
                        int nSelect, int nPremier) {
    STAliasCherche& st = m_stAliasCherche;
    if (pclColonne != st.pclColonne || piCommande != st.piCommande || pclColonne == nullptr) return;
    st.pszNom = pszNom;
    st.nSelect = nSelect;
    st.nPremier = nPremier;
    st.bNote = true;
  }

  // Check flags, kept in the option byte.
  static constexpr u8 kCHECK_UNION_PREMIER = 0x01;  // further members of a UNION not checked
  static constexpr u8 kCHECK_WHERE = 0x20;          // the WHERE tree is being checked
  static constexpr u8 kCHECK_VUE = 0x40;            // CREATE VIEW

 protected:
  void SetMarqueInfo(u64 n) { m_nMarqueInfo = n; }
  void SetInfoDeDescription(bool b) { m_bInfoDeDescription = b; }

 private:
  CGestionErreur* m_pclErreur;
  u8 m_byOptions;
  u32 m_dwFlags = 0;
  stContexteComparaison m_stContexte;
  u32 m_eTypeResultat = 0;
  IEnumerationVM* m_piEnumerationResultat = nullptr;
  ICombinaisonVM* m_piCombinaisonResultat = nullptr;
  u64 m_nMarqueInfo = 0;
  bool m_bInfoDeDescription = false;
  STAliasCherche m_stAliasCherche;
};

}  // namespace vj
