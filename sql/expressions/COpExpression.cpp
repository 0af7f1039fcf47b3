/*
 * Implements the general node of an SQL expression tree: a kind, up to two reference-counted
 * operands and an optional value. Operations without a meaning of their own here go down through
 * the operand iteration, vpclGetOperande and vppclGetOperande, until a class such as COpColonne
 * answers for itself. Trees are duplicated, copied into another context through a table of copies
 * already made, pruned when parameters are left out, and written as SQL or as a normal form. A
 * slot takes its reference with s_pclPrend and drops it with s_Libere, the new operand before the
 * old one.
 */
#include "sql/expressions/COpExpression.h"


#include <algorithm>
#include <cwchar>
#include <new>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "sql/expressions/COpColonne.h"
#include "sql/expressions/COpParametre.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CHashTableBounce.h"
#include "util/module/CRecycleurMemoire.h"
#include "util/strings/CXYString.h"

namespace vj {

// The size tells a plain node's block from a larger derived object's. The sized delete below
// receives the size of the object's real type through the virtual destructor, so a block goes back
// the way it came; both functions must keep the same class and limit.
void* COpExpression::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<COpExpression, kMAX_NOEUDS_LIBRES>(nTaille);
}

void COpExpression::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<COpExpression, kMAX_NOEUDS_LIBRES>(p, nTaille);
}

// Indexed by the node's kind, so the order of the entries is the order of the kinds: entry 9 is
// "=", 24 is AND, 47 the column and 133 XOR. The numeric cases of vxNormalize and
// vRecupTypeRubriqueEspace rely on the same positions; an entry inserted in the middle would shift
// them all.
const stCaracOp TabCaracOp[op::kNB_KINDS] = {
    {L"+", -1},         {L"+", -1},          {L"-", -1},        {L"-", -1},          {L"*", -1},
    {L"/", -1},         {L"NVL", -1},        {L"ISNULL", -1},   {L"IFNULL", -1},     {L"=", 10},
    {L"<>", 9},         {L"<", 14},          {L"<=", 13},       {L">", 12},          {L">=", 11},
    {L"]=", 16},        {L"!]=", 15},        {L"]", 18},        {L"!]", 17},         {L"~=", 10},
    {L"~]", 18},        {L"~~", 10},         {L"IN", -1},       {L"BETWEEN", -1},    {L"AND", 25},
    {L"OR", 24},        {L"NOT", 26},        {L"AVG", -1},      {L"SUM", -1},        {L"MIN", -1},
    {L"MAX", -1},       {L"COUNT", -1},      {L"LIKE", -1},     {L"NULL", -1},       {L"SIN", -1},
    {L"COS", -1},       {L"TAN", -1},        {L"ACOS", -1},     {L"ASIN", -1},       {L"ATAN", -1},
    {L"VARI", -1},      {L"ECART", -1},      {L"LEFT", -1},     {L"RIGHT", -1},      {L"MID", -1},
    {L"UPPER", -1},     {L"LOWER", -1},      {L"OPCOL", -1},    {L"OPLIT", -1},      {L"", -1},
    {L"SUBSTR", -1},    {L"SUBSTRING", -1},  {L"LTRIM", -1},    {L"RTRIM", -1},      {L"LENGTH", -1},
    {L"LEN", -1},       {L"INSTR", -1},      {L"PATINDEX", -1}, {L"", -1},           {L"ROUND", -1},
    {L"SQRT", -1},      {L"ABS", -1},        {L"EXP", -1},      {L"FLOOR", -1},      {L"LN", -1},
    {L"LOG", -1},       {L"MOD", -1},        {L"PI", -1},       {L"POWER", -1},      {L"SIGN", -1},
    {L"TRUNC", -1},     {L"LOG10", -1},      {L"CEILING", -1},  {L"", -1},           {L"", -1},
    {L"MID", -1},       {L"SUBSTRING", -1},  {L"CHARACTER_LENGTH", -1}, {L"CHAR_LENGTH", -1}, {L"OCTET_LENGTH", -1},
    {L"TRIM", -1},      {L"TRIM", -1},       {L"TRIM", -1},     {L"TRIM", -1},       {L"REPLACE", -1},
    {L"TRANSLATE", -1}, {L"LPAD", -1},       {L"RPAD", -1},     {L"CONCAT", -1},     {L"POSITION", -1},
    {L"ASCII", -1},     {L"BIN", -1},        {L"HEX", -1},      {L"OCT", -1},        {L"DECODE", -1},
    {L"SOUNDEX", -1},   {L"SOUNDEX2", -1},   {L"SYSDATE", -1},  {L"ADD_MONTHS", -1}, {L"LAST_DAY", -1},
    {L"MONTHS_BETWEEN", -1}, {L"NEXT_DAY", -1}, {L"NEW_TIME", -1}, {L"COALESCE", -1}, {L"TO_DATE", -1},
    {L"", -1},          {L"CASE", -1},       {L"CASE", -1},     {L"UNICODE", -1},    {L"CURRENT_DATE", -1},
    {L"CEIL", -1},      {L"CBRT", -1},       {L"DEGREES", -1},  {L"DIV", -1},        {L"RADIANS", -1},
    {L"RANDOM", -1},    {L"UUID", -1},       {L"LAST_INSERT_ID", -1}, {L"UCASE", -1}, {L"LCASE", -1},
    {L"UNHEX", -1},     {L"SPACE", -1},      {L"REVERSE", -1},  {L"REPEAT", -1},     {L"FIELD", -1},
    {L"ELT", -1},       {L"SPLIT_PART", -1}, {L"MD5", -1},      {L"SHA", -1},        {L"SHA1", -1},
    {L"EXTRACTVALUE", -1}, {L"LEAST", -1},   {L"GREATEST", -1}, {L"XOR", -1},        {L"ATAN2", -1},
    {L"CAST", -1},      {L"STRING_AGG", -1}, {L"STDDEV", -1},   {L"STDDEV_POP", -1}, {L"STDDEV_SAMP", -1},
    {L"VARIANCE", -1},  {L"VAR_POP", -1},    {L"VAR_SAMP", -1}, {L"TO_CHAR", -1},    {L"TO_CHAR", -1},
    {L"INITCAP", -1},   {L"BTRIM", -1},      {L"OVERLEY", -1},  {L"FIND_IN_SET", -1}, {L"||", -1},
    {L"CHAR", -1},      {L"CHR", -1},        {L"REGEXP", -1},   {L"RLIKE", -1},      {L"~", -1},
    {L"REGEXP_LIKE", -1}, {L"EVERY", -1},    {L"CONVERT", -1},  {L"CONVERT", -1},    {L"DAY", -1},
    {L"DAYOFWEEK", -1}, {L"DAYOFMONTH", -1}, {L"DAYOFYEAR", -1}, {L"CURRENT_TIMESTAMP", -1},
    {L"CURRENT_TIMESTAMP", -1}, {L"GETDATE", -1}, {L"GETUTCDATE", -1}, {L"SYSTEM_USER", -1},
    {L"USER_NAME", -1}, {L"CURRENT_USER", -1}, {L"RAND", -1},   {L"", -1},
};

// A kind outside the table gives an empty text and not null, so callers can pass the result
// straight to wcslen.
const wchar_t* COpExpression::s_pszTexte(eOPEXPRESSION e) {
  return e >= 0 && e < op::kNB_KINDS ? TabCaracOp[e].pszTexte : L"";
}

// Number of nodes alive in the process: both constructors add one and the destructor takes one
// off. Relaxed order is enough, since no other data is published through the counter.
std::atomic<long> COpExpression::ms_nVivants{0};

COpExpression::COpExpression() { ms_nVivants.fetch_add(1, std::memory_order_relaxed); }

// The node takes a reference of its own on each operand, and either may be null. A caller that
// already holds a reference keeps it and must release it, as Duplique does after building its
// copy.
COpExpression::COpExpression(eOPEXPRESSION eOp, COpExpression* pclOp1, COpExpression* pclOp2,
                             ICommandeForOp* piCommande)
    : CNoeud(piCommande), m_eOp(eOp), m_pclOp1(s_pclPrend(pclOp1)), m_pclOp2(s_pclPrend(pclOp2)) {
  ms_nVivants.fetch_add(1, std::memory_order_relaxed);
}

COpExpression::~COpExpression() {
  COpExpression* pcl1 = m_pclOp1;
  COpExpression* pcl2 = m_pclOp2;
  // The slots are emptied before the operands are released, so nothing that runs during a release
  // can reach a dying operand through this node.
  m_pclOp1 = nullptr;
  m_pclOp2 = nullptr;
  s_Libere(pcl1);
  s_Libere(pcl2);
  // An internal value is not a heap block of its own, so it must not be passed to delete.
  if (!m_bValeurInterne) delete m_pclValeur;
  ms_nVivants.fetch_sub(1, std::memory_order_relaxed);
}

void COpExpression::SetValeur(CAny* pclValeur) {
  // The node takes ownership of the pointer. Without this test, setting the value already held
  // would delete it and then store the dangling pointer.
  if (pclValeur == m_pclValeur) return;
  if (!m_bValeurInterne) delete m_pclValeur;
  m_bValeurInterne = false;
  m_pclValeur = pclValeur;
}

void COpExpression::EvalueDansNouvelleValeur() {
  // The result is computed into a fresh value and installed after Evalue has succeeded. If Evalue
  // throws, the new value is freed and the node still has its former one.
  auto* pcl = new CAny();
  try {
    Evalue(pcl);
  } catch (...) {
    delete pcl;
    throw;
  }
  SetValeur(pcl);
}

// ---- Operands.

void COpExpression::SetOperande1(COpExpression* pcl) {
  if (pcl == m_pclOp1) return;
  COpExpression* pclAncien = m_pclOp1;
  // The new operand is taken before the old one is released, because it may live inside the old
  // one. Replacing NOT x by x, where only the NOT holds x, raises x to two references, and the
  // release of the NOT brings it back to one; the other order would destroy x first.
  m_pclOp1 = s_pclPrend(pcl);
  s_Libere(pclAncien);
}

void COpExpression::SetOperande2(COpExpression* pcl) {
  if (pcl == m_pclOp2) return;
  COpExpression* pclAncien = m_pclOp2;
  m_pclOp2 = s_pclPrend(pcl);
  s_Libere(pclAncien);
}

void COpExpression::SwapOperande12() { std::swap(m_pclOp1, m_pclOp2); }

// Searches by address, not by equality, depth first, and replaces the first occurrence alone: a
// node shared by two slots keeps its second place. The answer says whether the old node was found,
// and is true as well when old and new are the same and nothing changes. Empty slots are skipped,
// so a null old node is never found.
bool COpExpression::bRechercheRemplaceOp(COpExpression* pclAncien, COpExpression* pclNouveau) {
  COpExpression** tab[2] = {&m_pclOp1, &m_pclOp2};
  for (COpExpression** ppcl : tab) {
    if (*ppcl == nullptr) continue;
    if (*ppcl == pclAncien) {
      if (pclAncien != pclNouveau) {
        *ppcl = s_pclPrend(pclNouveau);
        s_Libere(pclAncien);
      }
      return true;
    }
    if ((*ppcl)->bRechercheRemplaceOp(pclAncien, pclNouveau)) return true;
  }
  return false;
}

// n is the caller's cursor, to be set to 0 before the first call. It moves past each slot looked
// at, empty ones included: with a second operand alone, the first call goes from 0 to 2 and
// returns that operand, and the next call returns null.
const COpExpression* COpExpression::vpclGetOperande(unsigned int& n) const {
  while (n < 2) {
    const COpExpression* pcl = n == 0 ? m_pclOp1 : m_pclOp2;
    ++n;
    if (pcl != nullptr) return pcl;
  }
  return nullptr;
}

// Same iteration, but it gives the slot's address so that the caller can put another node there.
// The cursor has already moved on by then, so a replacement is not visited in the same loop.
COpExpression** COpExpression::vppclGetOperande(unsigned int& n) {
  while (n < 2) {
    COpExpression** ppcl = n == 0 ? &m_pclOp1 : &m_pclOp2;
    ++n;
    if (*ppcl != nullptr) return ppcl;
  }
  return nullptr;
}

void COpExpression::SetRequete(ICommandeForOp* piCommande) {
  CNoeud::SetRequete(piCommande);
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) (*ppcl)->SetRequete(piCommande);
}

// ---- Duplication.

COpExpression* COpExpression::Duplique(signed char b1, signed char b2) const {
  // The first operand's copy is held while the second is made: a sub-query
  // node's copy may throw (its statement's copy, the values it reads at
  // once), and the first copy then goes with the error.
  COpExpression* pcl1 = s_pclPrend(m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr);
  COpExpression* pcl2 = nullptr;
  try {
    pcl2 = m_pclOp2 != nullptr ? m_pclOp2->Duplique(b1, b2) : nullptr;
  } catch (...) {
    s_Libere(pcl1);
    throw;
  }
  auto* pcl = new COpExpression(m_eOp, pcl1, pcl2, m_piCommande);
  s_Libere(pcl1);  // the node holds it now
  DuplicationVers(pcl);
  // The node's tables from its operands' copies: a copy made by this same
  // function has its tables already computed (recomputing the whole
  // subtree at every level made the copy of a sum of n terms cost n*n);
  // a node of another class is recomputed as before.
  if (!pcl->__bEstColonne()) {
    // DuplicationVers brought over the source's table set. It is emptied so that the set ends up
    // as the union of what the copied operands use, which may differ from the source's.
    pcl->m_stTables.ClearAlBits();
    unsigned int n = 0;
    while (COpExpression** ppcl = pcl->vppclGetOperande(n)) {
      // The exact type is compared, since a dynamic_cast would also accept derived classes, whose
      // copies do not come from this function and need their tables recomputed.
      if (typeid(**ppcl) != typeid(COpExpression)) (*ppcl)->vReinitProjection();
      pcl->AjouteTableColonne(*ppcl);
    }
  }
  return pcl;
}

// Carries what the constructor does not set: tokens, type, precision and some flags. The computed
// value and the comparison types stay behind, unlike in vxCopyContext, which copies them as well.
void COpExpression::DuplicationVers(COpExpression* pclCible) const {
  CNoeud::DuplicationVers(pclCible);
  pclCible->m_clTokenOp = m_clTokenOp;
  pclCible->m_clTokenExpression = m_clTokenExpression;
  pclCible->m_eTypeQB = m_eTypeQB;
  pclCible->m_nPartieEntiere = m_nPartieEntiere;
  pclCible->m_nPartieDecimale = m_nPartieDecimale;
  // Only the bits named in the mask come from the source; the target's other bits are kept. A new
  // flag that must survive duplication has to be added on both sides of the expression, here or in
  // the group below.
  pclCible->m_byFlagsA = static_cast<u8>((pclCible->m_byFlagsA & ~(kA_RACINE | kA_VALEUR_ENUMEREE)) |
                                         (m_byFlagsA & (kA_RACINE | kA_VALEUR_ENUMEREE)));
  pclCible->m_byFlagsB = static_cast<u8>((pclCible->m_byFlagsB & ~(kB_PAS_FND | kB_NEGATION | kB_ENTRE)) |
                                         (m_byFlagsB & (kB_PAS_FND | kB_NEGATION | kB_ENTRE)));
}

// ---- Equality and depth.

bool COpExpression::operator==(const COpExpression& other) const {
  // The two operand lists are walked in step, each pair being compared by the operand's own
  // operator, so derived classes apply their own rule below this level.
  if (m_eOp != other.m_eOp) return false;
  unsigned int n1 = 0;
  unsigned int n2 = 0;
  for (;;) {
    const COpExpression* a = vpclGetOperande(n1);
    const COpExpression* b = other.vpclGetOperande(n2);
    // Reached when at least one list has ended: the pointers are then equal only if both are null,
    // so trees with different numbers of operands are unequal.
    if (a == nullptr || b == nullptr) return a == b;
    if (!(*a == *b)) return false;
  }
}

bool COpExpression::bCompareSouple(const COpExpression& other) const {
  if (*this == other) return true;
  if (m_eOp != other.m_eOp || (m_eOp >= op::kEGAL && m_eOp <= op::kBETWEEN)) return false;
  if (m_pclOp1 == nullptr || m_pclOp2 == nullptr || other.m_pclOp1 == nullptr || other.m_pclOp2 == nullptr)
    return false;
  return *m_pclOp1 == *other.m_pclOp2 && *m_pclOp2 == *other.m_pclOp1;
}

// A node without operands has depth 1 and an empty slot counts 0. For (a + b) * c, the sum gives 1
// + max(1, 1) = 2 and the product 1 + max(2, 1) = 3.
int COpExpression::CalcProfondeur() const {
  const int n1 = m_pclOp1 != nullptr ? m_pclOp1->CalcProfondeur() : 0;
  const int n2 = m_pclOp2 != nullptr ? m_pclOp2->CalcProfondeur() : 0;
  return 1 + std::max(n1, n2);
}

int COpExpression::nGetProfondeur() const {
  const int n1 = m_pclOp1 != nullptr ? m_pclOp1->nGetProfondeur() : 0;
  const int n2 = m_pclOp2 != nullptr ? m_pclOp2->nGetProfondeur() : 0;
  return 1 + std::max(n1, n2);
}

// ---- Defaults that look through the operands.

CAny* COpExpression::pclEvalueAndGetValeur() {
  // The evaluation comes first so that pclGetValeur has its result to read. The boolean answer is
  // not looked at: the caller learns the outcome from the pointer it gets.
  bEvalue();
  return pclGetValeur();
}

CAny* COpExpression::pclEvalueAndGetValeurSupLike() {
  bEvalue();
  return pclGetValeur();
}

CAny COpExpression::clGetValeurDefaut(CCorrecteurSql*) {
  CAny cl;
  cl.__SetType(8);
  return cl;
}

IEnumerationVM* COpExpression::piGetEnumerationVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  // Only the first operand is asked, even when the second is a column that could answer.
  return m_pclOp1 != nullptr ? m_pclOp1->piGetEnumerationVM(piCommande, piAcces) : nullptr;
}

ICombinaisonVM* COpExpression::piGetCombinaisonVM(const ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  return m_pclOp1 != nullptr ? m_pclOp1->piGetCombinaisonVM(piCommande, piAcces) : nullptr;
}

const wchar_t* COpExpression::pszGetUnicodeLocale(IDataAccess* piAcces) {
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    if (const wchar_t* psz = (*ppcl)->pszGetUnicodeLocale(piAcces)) return psz;
  }
  return nullptr;
}

ILocale* COpExpression::xpiGetCollator() {
  // A column of a key among the operands collates the comparison, as its
  // key searches it: a key ignoring case compared with an item without key
  // finds the same rows whichever side is written first, whichever table
  // is read first (the access's filter puts its own column first).
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    if ((*ppcl)->__bEstColonne() && ((*ppcl)->wGetTypeCle() & kCLE_GENRES) != 0) {
      if (ILocale* pi = (*ppcl)->xpiGetCollator()) return pi;
    }
  }
  // No direct operand was a key column giving a collator, so the first operand that gives any
  // collator is taken. This pass also reaches columns buried in a function or sub-expression,
  // which the first one leaves out because it tests the operands themselves.
  n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    if (ILocale* pi = (*ppcl)->xpiGetCollator()) return pi;
  }
  return nullptr;
}

bool COpExpression::vbUseOnlyTable(const CFixedBitSet<64u>& stTables, COpColonne** ppclColonne) {
  // True when every operand agrees, hence also for a node without operands, which reads no table.
  // The real test is made by the column's override, which can also report a column through
  // ppclColonne.
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    if (!(*ppcl)->vbUseOnlyTable(stTables, ppclColonne)) return false;
  }
  return true;
}

const wchar_t* COpExpression::pszGetFileName() const {
  if (m_pclOp1 != nullptr) {
    if (const wchar_t* psz = m_pclOp1->pszGetFileName()) return psz;
  }
  return m_pclOp2 != nullptr ? m_pclOp2->pszGetFileName() : nullptr;
}

const COpColonne* COpExpression::vpclGetPremiereColonne() const {
  // Depth first and left to right. A column's override returns itself, which ends the search
  // there.
  unsigned int n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) {
    if (const COpColonne* pclColonne = pcl->vpclGetPremiereColonne()) return pclColonne;
  }
  return nullptr;
}

// Calls the operation on each operand in the operand iteration.
#define VJ_TRANSMET(APPEL)                                   \
  do {                                                       \
    unsigned int n_ = 0;                                     \
    while (COpExpression** ppcl_ = vppclGetOperande(n_)) {   \
      (*ppcl_)->APPEL;                                       \
    }                                                        \
  } while (false)

COpExpression* COpExpression::pclGetPatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) {
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    // Null means that the operand stays in its slot, possibly changed inside. This function also
    // answers null for its own node, because it only rewrites the slots and the node keeps its
    // place in its parent.
    COpExpression* pcl = (*ppcl)->pclGetPatchAferMergeSubQuery(piExterne, piSousRequete);
    if (pcl == nullptr) continue;
    (*ppcl)->dwRelease();
    *ppcl = pcl;
  }
  return nullptr;
}

void COpExpression::PatchAferMergeSubQueryInSubQuery(ICommandeForOp* piExterne) {
  VJ_TRANSMET(PatchAferMergeSubQueryInSubQuery(piExterne));
}

void COpExpression::RemplieParamSousRequetes(CCommandeSqlRub* pclRequete) {
  if (m_pclOp1 != nullptr) m_pclOp1->RemplieParamSousRequetes(pclRequete);
  if (m_pclOp2 != nullptr) m_pclOp2->RemplieParamSousRequetes(pclRequete);
}

void COpExpression::InitTabFichier(CTStringArray& tabFichiers, signed char b1, signed char b2) {
  VJ_TRANSMET(InitTabFichier(tabFichiers, b1, b2));
}

void COpExpression::ConvertTableToPhysicalName(ITableManager* piTableManager, signed char b) {
  VJ_TRANSMET(ConvertTableToPhysicalName(piTableManager, b));
}

void COpExpression::ConvertTableToLogicalName(IGlobalAnalyse* piAnalyse) {
  VJ_TRANSMET(ConvertTableToLogicalName(piAnalyse));
}

void COpExpression::SetJoinPlus(CCommandeSqlRub* pclRequete, int nCote) { VJ_TRANSMET(SetJoinPlus(pclRequete, nCote)); }

void COpExpression::SetJoinPlus(CCommandeSqlRub* pclRequete, const CFixedBitSet<64u>& stTables) {
  VJ_TRANSMET(SetJoinPlus(pclRequete, stTables));
}

void COpExpression::vxMiseAJourCAnyColonne(CExpEvaluable* pclEvaluable, CConditionSimple* pclCondition) {
  VJ_TRANSMET(vxMiseAJourCAnyColonne(pclEvaluable, pclCondition));
}

#undef VJ_TRANSMET

bool COpExpression::vbMemeFichierDansArbre(CTablesVues* pclVues) {
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    if ((*ppcl)->vbMemeFichierDansArbre(pclVues)) return true;
  }
  return false;
}

// Equal aliases ignoring case and accents hash alike: the hash reads the
// length and the digits only (a tree names few tables).
u32 COpExpression::stSOURCETABLE::dwGetHash() const {
  u32 dw = bPrincipale ? 0x9E3779B9u : 0;
  if (pszAlias == nullptr) return dw;
  // A digit counts by its code and any other character as 1. "T1" gives 0 * 31 + 1 = 1, then 1 *
  // 31 + 49 = 80, and "t1" gives 80 too, as operator== needs; "T2" gives 81.
  for (const wchar_t* p = pszAlias; *p != 0; ++p) dw = dw * 31 + (*p >= L'0' && *p <= L'9' ? static_cast<u32>(*p) : 1u);
  return dw;
}

bool COpExpression::stSOURCETABLE::operator==(const stSOURCETABLE& other) const {
  if (bPrincipale != other.bPrincipale) return false;
  // If either alias is missing, the two match only when both are; bMemeNomLogique is therefore
  // called with two real names.
  if (pszAlias == nullptr || other.pszAlias == nullptr) return pszAlias == other.pszAlias;
  return bMemeNomLogique(pszAlias, other.pszAlias);
}

bool COpExpression::vbJointureMultiFichier(const wchar_t** ppszFichier) {
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    if ((*ppcl)->vbJointureMultiFichier(ppszFichier)) return true;
  }
  return false;
}

bool COpExpression::vbFromMainQuery() const {
  // Only a column answers true of itself (COpColonne), by its column's
  // flag: while no column of the process was ever so bound, no tree holds
  // one.
  if (!CColonne::s_bPrincipaleVue()) return false;
  unsigned int n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) {
    if (pcl->vbFromMainQuery()) return true;
  }
  return false;
}

void COpExpression::vxAjouteBorneInfiniePourChaqueColonne(IDataAccess* piAcces, CPreFilter* pclFiltre,
                                                          CHashTableBounce* pclDejaVus) {
  if (m_pclOp1 != nullptr) m_pclOp1->vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
  if (m_pclOp2 != nullptr) m_pclOp2->vxAjouteBorneInfiniePourChaqueColonne(piAcces, pclFiltre, pclDejaVus);
}

void COpExpression::vRecupTypeRubriqueEspace(signed char* pbGarde, signed char* pbAutre, int* pnTaille) const {
  switch (m_eOp) {
    // By their place in TabCaracOp these are LEFT, RIGHT, MID, SUBSTR and SUBSTRING, then MID and
    // SUBSTRING in their second forms. The descent stops here, so columns below them have no
    // effect on the three outputs.
    case 42: case 43: case 44: case 50: case 51: case 75: case 76:
      return;  // they change the text
    default:
      break;
  }
  unsigned int n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) pcl->vRecupTypeRubriqueEspace(pbGarde, pbAutre, pnTaille);
}

IDataAccess* COpExpression::xpiInitItemData(IDataAccess* piAcces) {
  // The access is threaded through the operands: what one returns is what the next receives, and
  // the last answer goes to the caller. A node without operands gives back the access it was
  // handed.
  IDataAccess* pi = piAcces;
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) pi = (*ppcl)->xpiInitItemData(pi);
  return pi;
}

COpColonne* COpExpression::pclGetBestColonne(IDataAccess* piAcces) {
  COpColonne* pcl1 = m_pclOp1 != nullptr ? m_pclOp1->pclGetBestColonne(piAcces) : nullptr;
  if (m_pclOp2 == nullptr) return pcl1;
  // Each side proposes its best column, which may be null, and the choice is made pair by pair on
  // the way up the tree.
  return COpColonne::sBestColonne(pcl1, m_pclOp2->pclGetBestColonne(piAcces), piAcces);
}

// ---- Text and copies.

namespace {

// The text of a node (empty when it has none).
std::wstring sSQLDe(COpExpression* pcl, IDataAccess* piAcces) {
  CXYString<wchar_t> s;
  // The text goes into a buffer of its own, so what a failed vbGetSQL has already appended is
  // dropped and the caller sees an empty string.
  if (pcl == nullptr || !pcl->vbGetSQL(&s, piAcces) || s.pszGet() == nullptr) return {};
  return std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
}

std::wstring sTexteValeur(COpExpression* pcl) {
  // Gives the bare characters of the value, without SQL quoting. A missing or null value, or a
  // conversion code of 100 or more, gives an empty string, which the caller takes as "not a
  // prefix".
  CAny* pclValeur = pcl->pclGetValeur();
  if (pclValeur == nullptr || pclValeur->bEstNull()) return {};
  CXYString<wchar_t> s;
  if (pclValeur->__nFillString(&s, nullptr) >= 100 || s.pszGet() == nullptr) return {};
  return std::wstring(s.pszGet(), static_cast<std::size_t>(s.nGetLongueur()));
}

}  // namespace

// The range a prefix became (LIKE 'P%' that a key serves, LEFT(c, k) =
// 'P'): (c >= 'P') AND (c < the upper bound of 'P'), negated (c < 'P') OR
// (c >= the bound). The bound alone writes itself in the filters' form
// ('P'+hMaxVal), which no statement parses; the range is written as the
// prefix test LEFT(c, n) = 'P' (n the prefix's characters), which the check
// turns into the same range again. False: not such a range, or a filter's
// code, which keeps its own form.
thread_local int COpExpression::ms_nCodeFiltre = 0;

bool COpExpression::__bGetSQLPlagePrefixe(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  // Nothing may be appended to pclSortie before every test has passed: on false, vbGetSQL goes on
  // to write the node in its ordinary form into the same output.
  if (ms_nCodeFiltre > 0) return false;
  if ((m_eOp != op::kET && m_eOp != op::kOU) || bNegation() || m_pclOp1 == nullptr || m_pclOp2 == nullptr)
    return false;
  // The AND form holds >= first and < second. The OR form is its negation, so the comparisons are
  // reversed: < first and >= second.
  const bool bEt = m_eOp == op::kET;
  COpExpression* pclBas = m_pclOp1;
  COpExpression* pclHaut = m_pclOp2;
  // The order of the two comparisons counts: the same range written with its upper end first is
  // not recognised and takes the ordinary form.
  if (pclBas->m_eOp != (bEt ? op::kSUP_EGAL : op::kINFERIEUR) ||
      pclHaut->m_eOp != (bEt ? op::kINFERIEUR : op::kSUP_EGAL) || pclBas->bNegation() || pclHaut->bNegation())
    return false;
  COpExpression* pclP = pclBas->m_pclOp2;
  COpExpression* pclBorne = pclHaut->m_pclOp2;
  if (pclBas->m_pclOp1 == nullptr || pclHaut->m_pclOp1 == nullptr || pclP == nullptr || pclBorne == nullptr)
    return false;
  // LIKE {p}% before the parameter's value: both ends are the parameter,
  // the upper one marked; written as the LIKE it came from, which the check
  // turns into the same range.
  if (bEt && pclP->m_eOp == op::kPARAMETRE && pclBorne->m_eOp == op::kPARAMETRE) {
    // The static casts rest on the kind tested just above: a node of kind kPARAMETRE has to be a
    // COpParametre.
    const auto* pclPP = static_cast<const COpParametre*>(pclP);
    const auto* pclPB = static_cast<const COpParametre*>(pclBorne);
    // Both ends must be the same parameter, by number and by name, with the mark on the upper one
    // alone. Two different parameters make an ordinary range that a single LIKE could not express.
    if (pclPP->bBorneSupLike() || !pclPB->bBorneSupLike() || pclPP->nGetNumero() != pclPB->nGetNumero() ||
        std::wcscmp(pclPP->pszGetNom(), pclPB->pszGetNom()) != 0 ||
        pclPP->nGetTypeParametre() != kPARAM_LIKE_DEBUT)
      return false;
    const std::wstring sColonne = sSQLDe(pclBas->m_pclOp1, piAcces);
    // The two comparisons hold separate column nodes, so they are matched by their SQL text.
    if (sColonne.empty() || sColonne != sSQLDe(pclHaut->m_pclOp1, piAcces)) return false;
    const std::wstring sP = sSQLDe(pclP, piAcces);
    if (sP.empty()) return false;
    // LIKE follows the column's text directly, which must therefore end with a space of its own.
    const std::wstring s = L"( " + sColonne + L"LIKE " + sP + L") ";
    pclSortie->nConcat(s.c_str(), static_cast<int>(s.size()));
    return true;
  }
  // A parameter in the OR form also arrives here and is refused by the literal test, since only
  // the AND form can be written back as a LIKE.
  if (pclP->m_eOp != op::kLITTERAL || pclBorne->m_eOp != op::kLITTERAL || pclP->vbIsBorneSupLike() ||
      !pclBorne->vbIsBorneSupLike())
    return false;
  const std::wstring sPrefixe = sTexteValeur(pclP);
  // The upper end carries the same prefix as the lower one and differs by its mark alone, so
  // unequal texts mean that the range did not come from a prefix. An empty prefix is refused too.
  if (sPrefixe.empty() || sPrefixe != sTexteValeur(pclBorne)) return false;
  const std::wstring sColonne = sSQLDe(pclBas->m_pclOp1, piAcces);
  if (sColonne.empty() || sColonne != sSQLDe(pclHaut->m_pclOp1, piAcces)) return false;
  const std::wstring sP = sSQLDe(pclP, piAcces);
  if (sP.empty()) return false;
  std::wstring s = bEt ? L"( LEFT( " : L"NOT( ( LEFT( ";
  s += sColonne;
  // The length comes from the bare value and not from sP, whose SQL writing may be longer. For c
  // >= 'AB' AND c < the bound of 'AB', the result is LEFT( c, 2 ) = 'AB'; the OR form puts the
  // same test inside NOT( ).
  s += L", " + std::to_wstring(sPrefixe.size()) + L" ) = ";
  s += sP;
  s += bEt ? L") " : L") ) ";
  pclSortie->nConcat(s.c_str(), static_cast<int>(s.size()));
  return true;
}

bool COpExpression::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  const wchar_t* pszTexte = s_pszTexte(m_eOp);
  const int nTexte = static_cast<int>(std::wcslen(pszTexte));
  if (m_pclOp2 != nullptr) {
    // Tried before the operator is written, because an AND or OR node may really be a prefix range
    // whose upper bound has no SQL form.
    if (__bGetSQLPlagePrefixe(pclSortie, piAcces)) return true;
    if (m_eOp == op::kNVL || m_eOp == op::kISNULL || m_eOp == op::kIFNULL) {
      pclSortie->nConcat(pszTexte, nTexte);
      pclSortie->nConcat(L"( ", 2);
      if (m_pclOp1 == nullptr || !m_pclOp1->vbGetSQL(pclSortie, piAcces)) return false;
      pclSortie->nConcat(L", ", 2);
      if (!m_pclOp2->vbGetSQL(pclSortie, piAcces)) return false;
      pclSortie->nConcat(L") ", 2);
      return true;
    }
    pclSortie->nConcat(L"( ", 2);
    // On false, the pieces already appended stay in the output, so a caller must not use the text
    // after a failure.
    if (m_pclOp1 == nullptr || !m_pclOp1->vbGetSQL(pclSortie, piAcces)) return false;
    pclSortie->nConcat(pszTexte, nTexte);
    pclSortie->nConcat(L" ", 1);
    if (!m_pclOp2->vbGetSQL(pclSortie, piAcces)) return false;
    pclSortie->nConcat(L") ", 2);
    return true;
  }
  // Without a second operand the text comes first, then the operand in parentheses if there is
  // one: a unary minus gives "-( " + a + ") ". With no operand, the kind's text stands alone.
  pclSortie->nConcat(pszTexte, nTexte);
  if (m_pclOp1 != nullptr) {
    pclSortie->nConcat(L"( ", 2);
    if (!m_pclOp1->vbGetSQL(pclSortie, piAcces)) return false;
    pclSortie->nConcat(L") ", 2);
  }
  return true;
}

void COpExpression::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  pclSortie->nConcat(L" ", 1);
  const wchar_t* pszTexte = s_pszTexte(m_eOp);
  const int nTexte = static_cast<int>(std::wcslen(pszTexte));
  switch (m_eOp) {
    // Binary operators written between their operands. Each node begins with its own space, so
    // none is added before the second operand: with columns A and B, kind 0 gives " ( A + B )".
    case 0: case 2: case 4: case 5: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17:
    case 18: case 19: case 20: case 21: case 24: case 25: case 133:
      pclSortie->nConcat(L"(", 1);
      if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
      pclSortie->nConcat(L" ", 1);
      pclSortie->nConcat(pszTexte, nTexte);
      if (m_pclOp2 != nullptr) m_pclOp2->vxNormalize(pclSortie, pclValeurs);
      pclSortie->nConcat(L" )", 2);
      return;
    // Unary plus, unary minus and NOT: the operator's text is followed directly by the operand,
    // whose own leading space separates them.
    case 1: case 3: case 26:
      pclSortie->nConcat(pszTexte, nTexte);
      if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
      return;
    // NVL, ISNULL and IFNULL take the form of a call: with columns A and B the first gives " NVL(
    // A, B )".
    case 6: case 7: case 8:
      pclSortie->nConcat(pszTexte, nTexte);
      pclSortie->nConcat(L"(", 1);
      if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
      pclSortie->nConcat(L",", 1);
      if (m_pclOp2 != nullptr) m_pclOp2->vxNormalize(pclSortie, pclValeurs);
      pclSortie->nConcat(L" )", 2);
      return;
    // Other kinds reaching this function contribute their operands alone, without the kind's text.
    default:
      if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
      if (m_pclOp2 != nullptr) m_pclOp2->vxNormalize(pclSortie, pclValeurs);
      return;
  }
}

bool COpExpression::bRemplaceParametreComplet(COpExpression** ppclSlot, CParameterValueSet& clParametres,
                                              CGestionErreur* pclErreur, signed char bFlag) {
  COpExpression* pclAncien = *ppclSlot;
  if (pclAncien == nullptr) return true;
  // The answer has four meanings: the same node, nothing to do; another node, to be put in the
  // slot; null with an error raised, failure; null without error, the operand is to be removed.
  COpExpression* r = pclAncien->pclRemplaceParametre(clParametres, pclErreur, bFlag);
  if (r == pclAncien) return true;
  // The reference on the new node is taken before the old one is released: it may be a branch of
  // the old node, as pclRemplaceParametre returns for an AND that lost one side.
  if (r != nullptr) {
    *ppclSlot = s_pclPrend(r);
    s_Libere(pclAncien);
    return true;
  }
  // On an error the slot keeps its node and false stops the callers above. Without an error
  // object, null can only be read as a removal, which succeeds and leaves the slot empty: callers
  // must test the slot after a true answer.
  if (pclErreur != nullptr && pclErreur->bErreurLevee()) return false;
  *ppclSlot = nullptr;
  s_Libere(pclAncien);
  return true;
}

COpExpression* COpExpression::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                   signed char bFlag) {
  if (m_pclOp2 != nullptr) {
    if (!bRemplaceParametreComplet(&m_pclOp1, clParametres, pclErreur, bFlag)) return nullptr;
    if (!bRemplaceParametreComplet(&m_pclOp2, clParametres, pclErreur, bFlag)) return nullptr;
    if (m_pclOp1 != nullptr && m_pclOp2 != nullptr) return this;
    // One side is gone. A logical operator gives way to the other side, while a comparison or a
    // calculation cannot do without it and disappears too. In a = {p} AND b = 3, if {p} is
    // removed, the "=" answers null and the AND answers b = 3.
    COpExpression* pclReste = m_pclOp1 != nullptr ? m_pclOp1 : m_pclOp2;
    // A BETWEEN's two comparisons go together, as its own node does.
    if (pclReste == nullptr || (m_byFlagsB & kB_ENTRE) != 0 ||
        (m_eOp != op::kET && m_eOp != op::kOU && m_eOp != op::kXOR))
      return nullptr;
    // The remaining branch takes this node's place: the slot's caller takes
    // its reference before releasing this node, which holds it until then.
    return pclReste;
  }
  // A leaf keeps its place. A node with a single operand lives or dies with it: NOT (a = {p}) goes
  // away once its comparison is removed.
  if (m_pclOp1 == nullptr) return this;
  if (!bRemplaceParametreComplet(&m_pclOp1, clParametres, pclErreur, bFlag)) return nullptr;
  return m_pclOp1 != nullptr ? this : nullptr;
}

void COpExpression::PatchTableName(const CRenommagesTables& clRenommages) {
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) (*ppcl)->PatchTableName(clRenommages);
}

void COpExpression::FixeParamInterne(const wchar_t* pszAlias) {
  if (m_eOp == op::kCOLONNE) {
    auto* pcl = dynamic_cast<COpColonne*>(this);
    // Columns whose table alias differs from the given one are marked as internal parameters;
    // those of the same alias are left as they are. A column node may have no reference, hence the
    // null test before the alias is read.
    if (pcl != nullptr && pcl->pclGetColonne() != nullptr &&
        !bMemeNomLogique(pcl->pclGetColonne()->pszGetNomAliasTable(), pszAlias)) {
      pcl->SetParamInterne(true);
    }
  }
  if (m_pclOp1 != nullptr) m_pclOp1->FixeParamInterne(pszAlias);
  if (m_pclOp2 != nullptr) m_pclOp2->FixeParamInterne(pszAlias);
}

void COpExpression::GetColonneList(std::vector<const COpColonne*>* ptabColonnes) const {
  if (m_eOp == op::kCOLONNE) {
    if (const auto* pcl = dynamic_cast<const COpColonne*>(this)) {
      // Duplicates are recognised by address: a node shared by two places is listed once, but two
      // nodes naming the same column are both listed. The caller's list is added to, not emptied.
      if (std::find(ptabColonnes->begin(), ptabColonnes->end(), pcl) == ptabColonnes->end()) {
        ptabColonnes->push_back(pcl);
      }
      return;
    }
  }
  unsigned int n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) pcl->GetColonneList(ptabColonnes);
}

void COpExpression::xCopyArrayCOpExpression(std::vector<COpExpression*>* ptabCible,
                                            const std::vector<COpExpression*>* ptabSource, CContext* pclContexte,
                                            CHashTableBounce* pclCopies, ICopyContextInfo* piInfo, unsigned nFlags) {
  for (std::size_t i = 0; i < ptabSource->size(); ++i) {
    COpExpression* pcl = s_pclCopie((*ptabSource)[i], pclContexte, pclCopies, piInfo, nFlags);
    // Copies go in front of what the target already holds, in the source's order: a target [X] and
    // a source [a, b] give [a', X], then [a', b', X]. The min keeps the position within the array.
    ptabCible->insert(ptabCible->begin() + static_cast<std::ptrdiff_t>(std::min(i, ptabCible->size())), pcl);
  }
}

COpExpression* COpExpression::s_pclCopie(COpExpression* pclSource, CContext* pclContexte, CHashTableBounce* pclCopies,
                                         ICopyContextInfo* piInfo, unsigned nFlags) {
  if (pclSource == nullptr) return nullptr;
  void* pv = nullptr;
  // A source already copied gives the copy made before, so a node shared in the source tree is
  // shared in the new one. Without a table, each reference produces a copy of its own.
  if (pclCopies != nullptr && pclCopies->bGetElement(pclSource, &pv, nullptr)) return static_cast<COpExpression*>(pv);
  return pclSource->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
}

void COpExpression::vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                                  ICopyContextInfo* piInfo, unsigned nFlags) {
  // The node is registered before its operands are copied, so a path that leads back to the source
  // finds this copy and does not start another. The lookup first avoids adding the same source
  // twice.
  if (pclCopies != nullptr && !pclCopies->bGetElement(pclSource, nullptr, nullptr)) {
    if (!pclCopies->bAddElement(pclSource, this)) throw std::bad_alloc();
  }
  // The statement part: tables, columns and the owner statement, which the
  // statements map into the new context when they copy themselves.
  pclSource->CNoeud::DuplicationVers(this);
  m_clTokenOp = pclSource->m_clTokenOp;
  m_clTokenExpression = pclSource->m_clTokenExpression;
  m_eTypeQB = pclSource->m_eTypeQB;
  m_eOp = pclSource->m_eOp;
  m_nPartieEntiere = pclSource->m_nPartieEntiere;
  m_nPartieDecimale = pclSource->m_nPartieDecimale;
  m_eTypeComparaison = pclSource->m_eTypeComparaison;
  m_wTypeCleComparaison = pclSource->m_wTypeCleComparaison;
  m_wTypeKLComparaison = pclSource->m_wTypeKLComparaison;
  m_byFlagsA = pclSource->m_byFlagsA;
  m_byFlagsB = pclSource->m_byFlagsB;
  // The value is cloned, so each node frees its own, whatever way the source stored it.
  if (pclSource->m_pclValeur != nullptr) SetValeur(new CAny(*pclSource->m_pclValeur));
  // Each copy is attached as soon as it is made. If copying the second operand throws, the first
  // already belongs to this node and is released with it.
  SetOperande1(s_pclCopieOperande(pclSource->m_pclOp1, pclContexte, pclCopies, piInfo, nFlags));
  SetOperande2(s_pclCopieOperande(pclSource->m_pclOp2, pclContexte, pclCopies, piInfo, nFlags));
}

COpExpression* COpExpression::s_pclCopieOperande(COpExpression* pclSource, CContext* pclContexte,
                                                 CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                 unsigned nFlags) {
  COpExpression* pcl = s_pclCopie(pclSource, pclContexte, pclCopies, piInfo, nFlags);
  // An operand whose copy failed fails the whole copy: a node without it
  // would compute something else.
  if (pclSource != nullptr && pcl == nullptr) xThrowErrorSQL(11, 3, ERRSQL_INTERNE, L"operand not copied");
  return pcl;
}

void COpExpression::s_OublieCopie(COpExpression* pclSource, COpExpression* pclCopie, CHashTableBounce* pclCopies) {
  if (pclCopies == nullptr || pclSource == nullptr || pclCopie == nullptr) return;
  // The nodes that die with the copy: the copy, then each operand whose
  // every reference is held by nodes that die.
  std::unordered_map<const COpExpression*, u32> tabTenues;
  // The copy itself is taken as dying whatever its count. This must run while it is still alive,
  // since its operands and their counts are read; entries left behind would make s_pclCopie hand
  // out freed nodes.
  std::unordered_set<const COpExpression*> setMourants{pclCopie};
  std::vector<COpExpression*> tabPile{pclCopie};
  while (!tabPile.empty()) {
    COpExpression* pcl = tabPile.back();
    tabPile.pop_back();
    unsigned int n = 0;
    while (COpExpression** ppcl = pcl->vppclGetOperande(n)) {
      COpExpression* pclOperande = *ppcl;
      if (pclOperande == nullptr || setMourants.count(pclOperande) != 0) continue;
      // Counts the references held by dying nodes and compares them with the total. An operand in
      // both slots of a dying node, with 2 references, reaches 2 and dies too. If a surviving tree
      // holds one of the 2, the count stops at 1 and the operand lives. Its own operands are
      // counted only once it is known to die.
      if (++tabTenues[pclOperande] >= pclOperande->dwGetRefCount()) {
        setMourants.insert(pclOperande);
        tabPile.push_back(pclOperande);
      }
    }
  }
  // Their entries, found from the sources that registered them.
  std::unordered_set<const COpExpression*> setVus;
  std::vector<COpExpression*> tabSources{pclSource};
  while (!tabSources.empty()) {
    COpExpression* pcl = tabSources.back();
    tabSources.pop_back();
    // A source shared by several parents is walked once, which also keeps the loop finite if the
    // references form a cycle.
    if (!setVus.insert(pcl).second) continue;
    void* pv = nullptr;
    // An entry goes only if it leads to a dying node. A source whose copy is still held elsewhere
    // stays registered, and later copies can go on sharing it.
    if (pclCopies->bGetElement(pcl, &pv, nullptr) && setMourants.count(static_cast<COpExpression*>(pv)) != 0) {
      pclCopies->bDeleteElement(pcl, nullptr, nullptr);
    }
    unsigned int n = 0;
    while (COpExpression** ppcl = pcl->vppclGetOperande(n)) {
      if (*ppcl != nullptr) tabSources.push_back(*ppcl);
    }
  }
}

COpExpression* COpExpression::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                               ICopyContextInfo* piInfo, unsigned nFlags) {
  // Starts from an empty node that vxCopyContext can fill. The class is named explicitly, so a
  // derived class needs its own override, as COpExists has, to be copied as itself.
  return s_pclCopieContexteDans<COpExpression>(this, new COpExpression(), pclContexte, pclCopies, piInfo, nFlags);
}

bool COpExpression::bHasOuterJoinMark() const {
  // Only a column answers true of itself (COpColonne), by its column's
  // mark: while no column of the process was ever marked, no tree holds
  // one.
  if (!CColonne::s_bMarqueJointureVue()) return false;
  // The process-wide flag says only that some column was once marked, so this tree still has to be
  // walked to learn whether it holds one.
  unsigned int n = 0;
  while (const COpExpression* pcl = vpclGetOperande(n)) {
    if (pcl->bHasOuterJoinMark()) return true;
  }
  return false;
}

}  // namespace vj
