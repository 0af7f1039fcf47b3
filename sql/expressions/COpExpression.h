// COpExpression: the node of every SQL expression tree (conditions, select
// lists, function arguments, values written). A node has a kind, at most two
// operand nodes, cached typing, two evaluation buffers and an optional
// constant value; the specialised nodes (column, literal, parameter,
// functions...) derive from it and override its virtual operations.
//
// Ownership: nodes are shared by counted references (CVJUnknown). A slot
// holding a node (an operand slot, a clause) holds one reference; a new node
// has the count 0. A rewriting that replaces a node returns the replacement
// with one reference for the slot and releases the node it replaces once; a
// rewriting done in place returns null. The value is owned by the node; the
// owner statement is not counted.
//
// Threads: counts change atomically, so a tree may be released from any
// thread; everything else (work values, caches, AND/OR operand order) is
// written by evaluation, so one tree is evaluated by one thread at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <typeinfo>
#include <vector>

#include "sql/expressions/CNoeud.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/parser/CInfoToken.h"
#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"

namespace vj {

class CCommandeSqlRub;
class CContext;
class CGestionErreur;
class CParameterValueSet;
class CTabValParser;
class ICopyContextInfo;
template <typename T>
class CXYString;
template <class K, class V, class S>
class CTemplateHashTableNomLogique;
template <class K, class P, class S>
class CTemplateHash;
template <class K, bool bScalar, bool bRecord>
struct CHashCompDefault;
class CConditionSimple;
class CCorrecteurSql;
class CExpEvaluable;
class CHashTableBounce;
class COpAnalyse;
class COpColonne;
class COpSousRequete;
class CPreFilter;
class CTStringArray;
class IDataAccess;
class IDataAccessSqlOp;
class ICombinaisonVM;
class IEnumerationVM;
class IExpOpExpression;
class IGlobalAnalyse;
class ILocale;
class ITableManager;

// The operator kinds (172, 0 to 171); the table of kinds gives their texts
// and negations.
using eOPEXPRESSION = int;

namespace op {
inline constexpr eOPEXPRESSION kPLUS = 0, kPLUS_UNAIRE = 1, kMOINS = 2, kMOINS_UNAIRE = 3, kMULTIPLIE = 4,
                               kDIVISE = 5, kNVL = 6, kISNULL = 7, kIFNULL = 8, kEGAL = 9, kDIFFERENT = 10,
                               kINFERIEUR = 11, kINF_EGAL = 12, kSUPERIEUR = 13, kSUP_EGAL = 14,
                               kPRESQUE_EGAL = 19, kSOUPLE_EGAL = 21, kIN = 22, kBETWEEN = 23, kET = 24, kOU = 25,
                               kNON = 26, kAVG = 27, kSUM = 28, kMIN = 29, kMAX = 30, kCOUNT = 31, kLIKE = 32,
                               kNULL = 33, kLEFT = 42, kCOLONNE = 47, kLITTERAL = 48, kPARAMETRE = 49,
                               kSOUS_REQUETE = 58, kFULLTEXT = 105, kXOR = 133, kEVERY = 156,
                               kSYSTEM_USER = 167, kUSER_NAME = 168, kCURRENT_USER = 169, kCONSTANTE_KL = 171;
inline constexpr int kNB_KINDS = 172;
}  // namespace op

// A row of the table of kinds: the operator's SQL text and the kind of its
// negation (-1 when none).
struct stCaracOp {
  const wchar_t* pszTexte;
  eOPEXPRESSION eNegation;
};
extern const stCaracOp TabCaracOp[op::kNB_KINDS];

class COpExpression : public CVJUnknown, public CNoeud {
 public:
  // The key kinds of an item's key type (primary, unique, duplicates,
  // composed).
  static constexpr u16 kCLE_GENRES = 0xF000;
  // Flags A.
  static constexpr u8 kA_ETAT_FONCTION = 0x03;
  static constexpr u8 kA_DIRECT = 0x04;
  static constexpr u8 kA_COMPARAISON_PRETE = 0x08;
  static constexpr u8 kA_VALEUR_ENUMEREE = 0x10;
  static constexpr u8 kA_DYNAMIQUE_TESTE = 0x20;
  static constexpr u8 kA_DYNAMIQUE = 0x40;
  static constexpr u8 kA_RACINE = 0x80;
  // Flags B.
  static constexpr u8 kB_UNICODE = 0x01;
  static constexpr u8 kB_PAS_FND = 0x02;
  static constexpr u8 kB_NEGATION = 0x04;
  // The AND (the OR for NOT BETWEEN) of the two comparisons a BETWEEN is
  // written as for the local engine: one condition, which a bound without
  // value drops whole.
  static constexpr u8 kB_ENTRE = 0x10;
  // A comparison's first (second) operand is a text met by a date or a
  // date-time, read as a date text (TexteDateSQL.h), or with kB_NOMBRE by a
  // number, read as the number it writes when it writes one.
  static constexpr u8 kB_TEXTE_LU1 = 0x20;
  static constexpr u8 kB_TEXTE_LU2 = 0x40;
  static constexpr u8 kB_NOMBRE = 0x80;

  // An empty node; the kind is the caller's to set.
  COpExpression();
  // A node of the kind over the operands (each given one takes a reference).
  // REQUIRES: pclOp2 is null unless pclOp1 is given.
  COpExpression(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2, ICommandeForOp* piCommande);
  ~COpExpression() override;
  // A statement makes its operators' nodes and its planner their copies, freed
  // at its end: blocks of the class's own size come from the library's
  // recycler (at most kMAX_NOEUDS_LIBRES kept), a derived object's of another
  // size from the heap.
  static constexpr std::size_t kMAX_NOEUDS_LIBRES = 256;
  static void* operator new(std::size_t nTaille);
  static void operator delete(void* p, std::size_t nTaille) noexcept;

  // Nodes alive in the process (every kind), for the checks that trees
  // given back leave none behind.
  static long s_nGetNbVivants() { return ms_nVivants.load(std::memory_order_relaxed); }

  // ---- Attributes.
  eOPEXPRESSION eGetOperateur() const { return m_eOp; }
  // An AND or OR node of this class itself: its evaluation chains it with
  // the like nodes below it, the first kNIVEAUX_ET_OU_APPELES levels of a
  // chain by calls, the levels past them by steps of its own, so that a
  // long list needs no deep stack (a view's fill thread has 64 KB).
  static constexpr int kNIVEAUX_ET_OU_APPELES = 32;
  bool bEtOuEnChaine() const {
    return (m_eOp == op::kET || m_eOp == op::kOU) && typeid(*this) == typeid(COpExpression);
  }
  void SetOperateur(eOPEXPRESSION e) { m_eOp = e; }
  COpExpression* pclGetOperande1() const { return m_pclOp1; }
  COpExpression* pclGetOperande2() const { return m_pclOp2; }
  u8 byGetFlagsA() const { return m_byFlagsA; }
  u8 byGetFlagsB() const { return m_byFlagsB; }
  void SetFlagsA(u8 by) { m_byFlagsA = by; }
  void SetFlagsB(u8 by) { m_byFlagsB = by; }
  bool bNegation() const { return (m_byFlagsB & kB_NEGATION) != 0; }
  int nGetPartieEntiere() const { return m_nPartieEntiere; }
  int nGetPartieDecimale() const { return m_nPartieDecimale; }
  void SetParties(int nEntiere, int nDecimale) {
    m_nPartieEntiere = nEntiere;
    m_nPartieDecimale = nDecimale;
  }
  u32 eGetTypeQBComparaison() const { return m_eTypeComparaison; }
  u16 wGetTypeCleComparaison() const { return m_wTypeCleComparaison; }
  u16 wGetTypeKLComparaison() const { return m_wTypeKLComparaison; }
  const CInfoToken& clGetTokenExpression() const { return m_clTokenExpression; }
  const CInfoToken& clGetTokenOp() const { return m_clTokenOp; }
  // The node's constant value (owned); replaces and frees the old one.
  void SetValeur(CAny* pclValeur);
  // The text of a kind in the table (empty outside it).
  static const wchar_t* s_pszTexte(eOPEXPRESSION e);

  // ---- Operands.
  void SetOperande1(COpExpression* pcl);
  void SetOperande2(COpExpression* pcl);
  void SwapOperande12();
  // Depth first, operand 1's subtree before operand 2's: the first slot
  // holding pclAncien gets pclNouveau (one reference taken, the old one
  // released). True when a slot was found.
  bool bRechercheRemplaceOp(COpExpression* pclAncien, COpExpression* pclNouveau);
  void SetTokenOp(const CInfoToken* pcl) { m_clTokenOp.CopieSimple(pcl); }
  void SetTokenExpression(const CInfoToken* pcl) { m_clTokenExpression.CopieSimple(pcl); }
  int nGetProfondeur() const;
  // False when this node or one below it answers false to vbOpDeterministic.
  bool bDeterministic() const;

  // ---- Virtual operations, in slot order.
  virtual void SetPositionFormat(CInfoToken*) {}
  virtual void SetPositionEscape(CInfoToken*) {}
  virtual CAny* pclGetValeur() { return m_pclValeur; }
  virtual CAny* pclEvalueAndGetValeur();
  virtual CAny* pclEvalueAndGetValeurSupLike();
  virtual CAny* pclGetValeurSupLike() { return m_pclValeur; }
  virtual CAny* pclGetValeurFormat() { return pclGetValeur(); }
  virtual bool bHasValeur() const { return m_pclValeur != nullptr; }
  virtual u32 eGetTypeQB() const { return m_eTypeQB; }
  virtual u16 vwGetKLType(CCorrecteurSql* pclCorrecteur);
  // Iteration over operand slots; the caller sets the cursor to 0.
  virtual const COpExpression* vpclGetOperande(unsigned int& n) const;
  virtual COpExpression** vppclGetOperande(unsigned int& n);
  virtual bool vbIsBorneSupLike() const { return false; }
  virtual CAny clGetValeurDefaut(CCorrecteurSql* pclCorrecteur);
  virtual IEnumerationVM* piGetEnumerationVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces);
  virtual ICombinaisonVM* piGetCombinaisonVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces);
  virtual long nGetTaillePhysique(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                  IDataAccessSqlOp* piAcces, signed char bTerminateur) const;
  virtual void InitializeIntegerAndDecimalPart(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande,
                                               IDataAccessSqlOp* piAcces);
  virtual const wchar_t* pszGetUnicodeLocale(IDataAccess* piAcces);
  virtual ILocale* xpiGetCollator();
  virtual bool operator==(const COpExpression& other) const;
  virtual bool bCompareSouple(const COpExpression& other) const;
  virtual u16 wGetTypeCle() const;
  virtual COpExpression* Duplique(signed char b1, signed char b2) const;
  virtual void DuplicationVers(COpExpression* pclCible) const;
  virtual void vNegation();
  virtual COpAnalyse* Analyse() const;
  void SetRequete(ICommandeForOp* piCommande) override;
  virtual bool bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag);
  // Once the node is bound: the bound node that stands for it from now on
  // (one reference for the slot), or null when it stays (the base). False
  // after an error of the binding.
  virtual bool vbApresLiaison(CCorrecteurSql*, signed char, COpExpression** ppclRemplacant) {
    *ppclRemplacant = nullptr;
    return true;
  }
  // Binds the node of a slot, then puts in the node that stands for it
  // (the old one released); false when the binding failed.
  static bool s_bVerifieSlot(COpExpression** ppclSlot, CCorrecteurSql* pclCorrecteur, signed char bFlag);
  virtual bool vbVerifieGroupBy(CCorrecteurSql*) { return true; }
  virtual bool vbVerifieHaving(CCorrecteurSql* pclCorrecteur);
  // A HAVING tree: each operand that is a select-list expression of the
  // statement (not a column node) becomes a column node over that entry's
  // alias, with its type and digits; the others are rewritten below.
  void xRemplaceExpressionAgregatHaving();
  virtual COpExpression* pclInitAnalyse(signed char b1, COpExpression* pclRacine);
  virtual void InitAnalyse(signed char b1, COpExpression* pclRacine);
  virtual bool vbUseOnlyTable(const CFixedBitSet<64u>& stTables, COpColonne** ppclColonne);
  virtual void Evalue(CAny* pclResultat);
  // The truth Evalue gives a comparison of a column with a literal whole
  // number (operand 1 the column, operand 2 the literal), or an AND of
  // such comparisons, without its work values: 1 true, 0 false or NULL;
  // -1, nothing decided, when a node is of another form, a comparison has
  // not yet been prepared by a first Evalue to compare plain whole numbers
  // of one type, or a column's value is not of that type (Evalue's road
  // then answers). A column that several comparisons read (the two sides
  // of a BETWEEN) is read once. A filter checks its records' conditions
  // through it.
  int nVeriteConjonctionEntiere();
  virtual u32 eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces);
  // The table file name: operand 1's answer when not null, else operand 2's.
  virtual const wchar_t* pszGetFileName() const;
  // The first column node below, in the operand iteration.
  virtual const COpColonne* vpclGetPremiereColonne() const;
  // The node as a sub-query node, or null: the cast's answer told by the
  // node's own class (the sub-query base answers with itself), without the
  // search of the class tree a walk over every node of a statement made.
  virtual const COpSousRequete* vpclCommeSousRequete() const { return nullptr; }
  // The operations below marked "passed on" call the same operation on
  // each operand (or on operands 1 and 2 where said) and do nothing
  // themselves; the column, sub-query and function nodes act.
  // When a sub-query is merged into its outer statement: each operand
  // asked in turn gives its replacement (with one reference, the old one
  // released) or null to stay. The answer of a node that stays is null.
  virtual COpExpression* pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete);
  virtual void PatchAferMergeSubQueryInSubQuery(ICommandeForOp* piExterne);  // passed on
  virtual bool bEvalue();
  virtual bool bIsParamInterne() const { return false; }
  virtual void RemplieParamSousRequetes(CCommandeSqlRub* pclRequete);  // passed on to operands 1 and 2
  virtual void InitTabFichier(CTStringArray& tabFichiers, signed char b1, signed char b2);  // passed on
  virtual void ConvertTableToPhysicalName(ITableManager* piTableManager, signed char b);  // passed on
  virtual void ConvertTableToLogicalName(IGlobalAnalyse* piAnalyse);                      // passed on
  virtual bool vbConstant(signed char bNomUtilisateurConstant) const;
  virtual bool vbOpDeterministic() const;
  virtual bool vbPrecise() const;
  virtual bool vbTypeDynamique() const;
  // Passed on; the column nodes record the side of an outer join.
  virtual void SetJoinPlus(CCommandeSqlRub* pclRequete, int nCote);
  virtual void SetJoinPlus(CCommandeSqlRub* pclRequete, const CFixedBitSet<64u>& stTables);
  virtual void vxMiseAJourCAnyColonne(CExpEvaluable* pclEvaluable, CConditionSimple* pclCondition);  // passed on
  // True at the first operand that answers true.
  // A table of a column seen in a tree: bound in the main query or not, and
  // its alias (equal ignoring case and accents).
  struct stSOURCETABLE {
    bool bPrincipale = false;
    const wchar_t* pszAlias = nullptr;
    u32 dwGetHash() const;
    bool operator==(const stSOURCETABLE& other) const;
  };
  using CTablesVues = CTemplateHash<stSOURCETABLE, CHashCompDefault<stSOURCETABLE, false, true>, stSOURCETABLE>;
  // True when a column of the tree names a table already in the set (the
  // first operand that answers true); the tables of the columns seen are
  // added.
  virtual bool vbMemeFichierDansArbre(CTablesVues* pclVues);
  virtual bool vbJointureMultiFichier(const wchar_t** ppszFichier);
  virtual bool vbFromMainQuery() const;
  // Passed on to operands 1 and 2.
  virtual void vxAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, CPreFilter* pclFiltre,
                                                     CHashTableBounce* pclDejaVus);
  virtual void vReinitProjection();
  virtual int CalcProfondeur() const;
  // Binds the columns of the tree to a data access: the access passes
  // through the operands, each getting the previous one's answer; the last
  // answer is returned (the access itself without operands).
  virtual IDataAccess* xpiInitItemData(IDataAccess* piAcces);
  // A new view of the node for native connectors, holding one reference
  // for the caller (Release gives it back).
  IExpOpExpression* piGetIExpOpExpression() const;

  // ---- Text and copies.
  // Appends the node's SQL text; false when an operand failed. The base
  // prints no negation: the nodes that carry one print it.
  virtual bool vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces);
  // While one is held on a thread, the texts written there are a filter's
  // SQL code: a range that a prefix became is written as its two bounds,
  // the upper one in the filters' form, as that code has always read.
  class CTexteCodeFiltre {
   public:
    CTexteCodeFiltre() { ++ms_nCodeFiltre; }
    ~CTexteCodeFiltre() { --ms_nCodeFiltre; }
    CTexteCodeFiltre(const CTexteCodeFiltre&) = delete;
    CTexteCodeFiltre& operator=(const CTexteCodeFiltre&) = delete;
  };
  // Makes this node a copy of the source for another engine context; the
  // map of copies gives the nodes already copied (a node shared in the
  // source is copied once). Failures propagate.
  virtual void vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                             ICopyContextInfo* piInfo, unsigned nFlags);
  // A new copy (count 0); null when the copy failed.
  virtual COpExpression* vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                          unsigned nFlags);
  // Appends the normalised text; the value table gets the values the text
  // stands for (positions absolute in the whole text).
  virtual void vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const;
  // Replaces the parameters by their values: the node to keep in the slot,
  // or null when it must be dropped (see bRemplaceParametreComplet).
  virtual COpExpression* pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                              signed char bFlag);
  // Applies pclRemplaceParametre to the node of a slot and updates the
  // slot; false when an error was recorded.
  static bool bRemplaceParametreComplet(COpExpression** ppclSlot, CParameterValueSet& clParametres,
                                        CGestionErreur* pclErreur, signed char bFlag);
  // Renames the tables of the column nodes below (passed on).
  virtual void PatchTableName(const CTemplateHashTableNomLogique<CXYString<wchar_t>, CXYString<wchar_t>, const wchar_t*>&
                                  clRenommages);
  // Marks as internal parameters the column nodes of other table aliases.
  void FixeParamInterne(const wchar_t* pszAlias);
  // The column nodes of the tree, each once, depth first.
  void GetColonneList(std::vector<const COpColonne*>* ptabColonnes) const;
  // Copies the trees of the source array into the target array (no
  // reference taken: the owner of the array releases them).
  static void xCopyArrayCOpExpression(std::vector<COpExpression*>* ptabCible, const std::vector<COpExpression*>* ptabSource,
                                      CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                      unsigned nFlags);
  // Makes pclNouveau, a new node of the source's kind, its copy for another
  // context (through the copy of that kind): null when the copy failed, the
  // new node then dropped from the map of copies and freed.
  template <class T>
  static T* s_pclCopieContexteDans(T* pclSource, T* pclNouveau, CContext* pclContexte, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags) {
    return pclCopieContexteDans(pclSource, pclNouveau, pclContexte, pclCopies, piInfo, nFlags);
  }
  // Before pclCopie, the failed copy of pclSource, is freed: drops from the
  // map of copies every entry of pclSource's subtree whose copy dies with
  // it (pclCopie itself, and the copies of operands that only the dying
  // nodes hold), so that a later copy over the same map makes them anew.
  static void s_OublieCopie(COpExpression* pclSource, COpExpression* pclCopie, CHashTableBounce* pclCopies);
  // The copy of an operand for vxCopyContext; throws when an operand's copy
  // failed.
  static COpExpression* s_pclCopieOperande(COpExpression* pclSource, CContext* pclContexte,
                                           CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags);
  // The copy of a node: the one the map holds, else a new one.
  static COpExpression* s_pclCopie(COpExpression* pclSource, CContext* pclContexte, CHashTableBounce* pclCopies,
                                   ICopyContextInfo* piInfo, unsigned nFlags);
  // The column that should drive a key search on the access: with two
  // operands the better of theirs, else operand 1's; null when none.
  virtual COpColonne* pclGetBestColonne(IDataAccess* piAcces);

  // ---- What the column nodes answer (the base looks through its operands).
  // The column's key type as the binder gives it (COpColonne); the base 0.
  virtual u16 vwGetTypeCleColonne(CCorrecteurSql*) const { return 0; }
  // Table and column name; the base an empty text.
  virtual const wchar_t* vpszGetNomComplet() const { return L""; }
  // Trailing spaces of text items below the node: bGarde set (and nTaille
  // raised to the item's size) for a padded text item that keeps them,
  // bAutre for another text item. The text-changing functions stop it.
  virtual void vRecupTypeRubriqueEspace(signed char* pbGarde, signed char* pbAutre, int* pnTaille) const;
  // Whether a column below carries the outer-join mark "(+)".
  virtual bool bHasOuterJoinMark() const;

  // ---- Typing helpers (typing and checks).
  static u16 swMergeKLTypeForComp(u32 e1, u32 e2);
  static void _GetIntegerAndDecimalPart(u32 eType, int* pnEntiere, int* pnDecimale);
  // The node's collator, else the statement's; throws 28000012 when none.
  ILocale* xpiGetCollatorWithError();

  // ---- Comparisons for other nodes (evaluation and comparison). The flag
  // gets the answer; the status is 0, or 105 when the collator could not
  // compare.
  int nOpEgalite(CAny& a, CAny& b, signed char* pb);
  int nOpInferieur(CAny& a, CAny& b, signed char* pb);
  int nOpInfEgal(CAny& a, CAny& b, signed char* pb);
  int nOpSuperieur(CAny& a, CAny& b, signed char* pb);
  int nOpSupEgal(CAny& a, CAny& b, signed char* pb);
  int nInferieurUnicode(CAny& a, CAny& b, signed char* pb);
  int nInfEgalUnicode(CAny& a, CAny& b, signed char* pb);
  int nSuperieurUnicode(CAny& a, CAny& b, signed char* pb);
  int nSupEgalUnicode(CAny& a, CAny& b, signed char* pb);
  int nEgaliteUnicode(CAny& a, CAny& b, signed char* pb, signed char bFormeCle);
  static int nEgaliteUnicode(ILocale* piLocale, CAny* a, CAny* b, signed char* pb);
  static int nSuperieurUnicode(ILocale* piLocale, CAny* a, CAny* b, signed char* pb);
  int _eCompUnicode(CAny& a, CAny& b, signed char bFormeCle);
  int _eCompUnicode(CAny& a, CAny& b);
  void PrepareValeurAvecEspace(CAny* pclValeur);
  static void _RetireEspace(CAny* pclValeur);
  static void _CompleteEspace(CAny* pclValeur, int nTaille);
  static void _SetResultatBOOLNull(CAny* pclValeur, int* pn);

  // ---- Simplification and normal form.
  static eOPEXPRESSION eGetCommute(eOPEXPRESSION e);
  COpExpression* __pclConstantSimplify();
  COpExpression* __pclConstantSimplifyOrAnd();
  COpExpression* __pclConstantSimplifyComp();
  // A literal text folded from a constant expression and compared with a
  // date, a date-time or a number is typed as a literal written there is at
  // the check: the date text's digits (TexteDateSQL.h), a date-time for a
  // date-time; the number the text writes (COpLitteral::s_bNombreDuTexte).
  void __TypeLitteralReplie();
  COpExpression* __pclSimplifyDiff(signed char b1, COpExpression* pclRacine);
  // The condition in disjunctive normal form (the slot's reference passes
  // to the result), or unchanged and marked kB_PAS_FND when too large.
  static COpExpression* s_xpclFormeDisjonctive(COpExpression* pclCondition);
  static bool bEstUnArbreHomogene(const COpExpression* pcl, bool bDansOu);

  // ---- Analysis for the rule-based optimiser.
  CFixedBitSet<64u> FindNonNullableTableId() const;
  void xRemplaceExpression(signed char bFlag);

 protected:
  // Takes a reference on the node for a slot (none for null).
  static COpExpression* s_pclPrend(COpExpression* pcl) {
    if (pcl != nullptr) pcl->dwAddRef();
    return pcl;
  }
  static void s_Libere(COpExpression* pcl) {
    if (pcl != nullptr) pcl->dwRelease();
  }

  // The next operand held in a table of slots from position n, empty slots
  // skipped; n moves past it. Null once the table is done.
  template <unsigned N>
  static COpExpression** s_ppclOperandeSuivant(COpExpression** const (&tab)[N], unsigned int& n) {
    while (n < N) {
      COpExpression** pp = tab[n++];
      if (*pp != nullptr) return pp;
    }
    return nullptr;
  }
  template <unsigned N>
  static const COpExpression* s_pclOperandeSuivant(const COpExpression* const (&tab)[N], unsigned int& n) {
    while (n < N) {
      const COpExpression* pcl = tab[n++];
      if (pcl != nullptr) return pcl;
    }
    return nullptr;
  }

  // The same over places: fPlace(i) gives the slot at place i, null past
  // the last one.
  template <typename F>
  static COpExpression** s_ppclPlaceSuivante(F&& fPlace, unsigned int& n) {
    while (COpExpression** pp = fPlace(n)) {
      ++n;
      if (*pp != nullptr) return pp;
    }
    return nullptr;
  }

  // Evaluates the node into a fresh value that then replaces the one held;
  // when evaluation throws, the value held stays as it was.
  void EvalueDansNouvelleValeur();

  // Whether the node is a column node (kind 47).
  bool __bEstColonne() const { return m_eOp == op::kCOLONNE; }

  CInfoToken m_clTokenOp;
  CInfoToken m_clTokenExpression;
  CAny m_clValeur1;
  CAny m_clValeur2;
  CAny* m_pclValeur = nullptr;
  // The value is a member of the node itself (a literal's, a column
  // reference's): never freed as a value of its own.
  bool m_bValeurInterne = false;
  eOPEXPRESSION m_eOp = 0;
  COpExpression* m_pclOp1 = nullptr;
  COpExpression* m_pclOp2 = nullptr;
  u32 m_eTypeQB = 0;
  int m_nPartieEntiere = -1;
  int m_nPartieDecimale = -1;
  u32 m_eTypeComparaison = 0;
  u16 m_wTypeCleComparaison = 0;
  u16 m_wTypeKLComparaison = 0;
  u8 m_byFlagsA = kA_RACINE;
  u8 m_byFlagsB = 0;

 private:
  static std::atomic<long> ms_nVivants;
  static thread_local int ms_nCodeFiltre;

  u32 __eGetTypeQBOperation(u32 e1, u32 e2) const;
  // The text of a range that a prefix became, as the prefix test (false:
  // this node is no such range).
  bool __bGetSQLPlagePrefixe(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces);
  void __CheckWarning(CCorrecteurSql* pclCorrecteur);
  bool __bVerifieCast(CCorrecteurSql* pclCorrecteur);
  void __ConversionFoncCalcul2();
  // A decimal operand of an arithmetic with a real one becomes a real (the
  // language's operation would make a decimal of the real, which neither
  // holds 1e200 nor keeps the decimals of 1.5 * 1e-30 in the result item).
  static void s_ReelAvecReel(CAny* pcl1, CAny* pcl2);
  void __ConversionFoncComparaison2(CAny* pclSortie1, CAny* pclSortie2);
  // The same, a literal operand's converted value given where the literal
  // keeps it (tabValeurs[i] then points at it, the work value untouched),
  // every other in its work value (tabValeurs[i] the work value).
  // What a text met by a number (kB_NOMBRE) made of the comparison:
  // kCOMPARE_VALEURS the values prepared as the types ask; kCOMPARE_NOMBRES
  // the text read as a number, the two values the numbers as they are, to
  // compare by the language; kCOMPARE_TEXTE1 (2) the first (second)
  // operand a text that writes no number, which follows every number.
  static constexpr int kCOMPARE_VALEURS = 0;
  static constexpr int kCOMPARE_NOMBRES = 1;
  static constexpr int kCOMPARE_TEXTE1 = 2;
  static constexpr int kCOMPARE_TEXTE2 = 3;
  int __ConversionFoncComparaison2(CAny* pclSortie1, CAny* pclSortie2, const CAny* tabValeurs[2]);
  void __ConversionFoncComparaison2Dyn(CAny* pclSortie1, CAny* pclSortie2);
  void __PrepareComparaison();
  void __EvalueEtOu(CAny* pclResultat);
  // The values of the columns read for one conjunction, and the steps of
  // nVeriteConjonctionEntiere (same answers).
  struct STConjonctionLue;
  int __nVeriteConjonction(STConjonctionLue* pst, int nProfondeur);
  int __nVeriteComparaisonEntiere(STConjonctionLue* pst);
  static COpExpression* __s_xpclFormeDisjonctive(COpExpression* n);
  static int __nGetProfondeurOU(const COpExpression* pcl, bool* pbOu);
  CFixedBitSet<64u> __FindNonNullable(bool bHaut) const;
  COpExpression* __pclNouveauLitteral(CAny* pclValeur) const;
  // bEvalue's end for a comparison of the two operands' values: the node's
  // value its truth (null when a side is null); false when the comparison
  // gives no answer.
  bool __bEvalueComparaison(const CAny& a, const CAny& b);
};

}  // namespace vj
