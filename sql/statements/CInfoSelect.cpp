/*
 * Answers what the engine asks of one select-list entry (names, type, size, default, digits, SQL
 * text) from the expression or the column it holds; the expression is counted, the column is
 * deleted with the entry. bVerifie binds that content and, for a statement run locally, stores
 * facts under m_bFaits, which several getters read before asking the content through m_piCommande.
 * Once SetOpExpressionDontFreeCol has run, an entry can hold both an expression and a column, so
 * the order in which a method tests the two pointers decides its answer. Sub-query merges,
 * duplicates and context copies replace or clone the content, raising the alias counter where they
 * write the alias.
 */
#include "sql/statements/CInfoSelect.h"

#include <cwchar>
#include <new>

#include "include/IDataAccess.h"
#include "include/IQBUtil.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CColonneAgregat.h"
#include "sql/expressions/CColonneCalcule.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/functions/CFonctionAgregat.h"
#include "sql/manager/CSQLManager.h"
#include "sql/statements/CCommandeSqlRub.h"
#include "sql/statements/CInfoAccesQB.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/module/CRecycleurMemoire.h"

namespace vj {

void* CInfoSelect::operator new(std::size_t nTaille) {
  return pAlloueRecycleOuTas<CInfoSelect, kMAX_ENTREES_LIBRES>(nTaille);
}

// The destructor is virtual, so nTaille is the size of the real object, the same one operator new
// was given; both must use the same class and limit for a block to go back where it came from.
void CInfoSelect::operator delete(void* p, std::size_t nTaille) noexcept {
  LibereRecycleOuTas<CInfoSelect, kMAX_ENTREES_LIBRES>(p, nTaille);
}

CInfoSelect::CInfoSelect(CColonne* pclColonne, const wchar_t* pszAlias, ICommandeForOp* piCommande)
    : m_pclColonne(pclColonne), m_piCommande(piCommande) {
  // A null alias leaves m_sAlias empty, which the naming methods read as "no alias". The alias
  // counter is not raised during construction.
  if (pszAlias != nullptr) m_sAlias = pszAlias;
}

CInfoSelect::CInfoSelect(int eKind, COpExpression* pclExpression, const wchar_t* pszAlias, ICommandeForOp* piCommande)
    : m_eKind(eKind), m_pclExpression(pclExpression), m_piCommande(piCommande) {
  // The name first: a long one refused throws before the reference is
  // taken, which no destructor would give back.
  if (pszAlias != nullptr) m_sAlias = pszAlias;
  if (m_pclExpression != nullptr) m_pclExpression->dwAddRef();
}

CInfoSelect::~CInfoSelect() {
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
  delete m_pclColonne;
}

namespace {

// The item types whose size follows the declaration: texts, dates of 6
// and 8 characters, times, binaries, Unicode texts.
bool bTailleDeclaree(u32 eType) {
  return eType == 2 || eType == 10 || eType == 14 || eType == 11 || eType == 23 || eType == 28 || eType == 39;
}

// A check writes the digit counts for this type alone, so vnGetIntegerPart and vnGetDecimalPart
// test for it before reading them.
constexpr u32 kTYPE_DECIMAL = 41;

}  // namespace

bool CInfoSelect::bEstEtoile() const {
  if (m_pclColonne == nullptr) return false;
  // The name "*" alone, read in place.
  const wchar_t* psz = m_pclColonne->pszGetNomColonne();
  // psz[1] is read only after psz[0] proved to be '*', so an empty name is not read past its
  // terminator.
  return psz != nullptr && psz[0] == L'*' && psz[1] == 0;
}

// For "T.*" the column name is "*" but the table name is "T", so this is false while bEstEtoile is
// true; a null or empty table name gives true.
bool CInfoSelect::bEstEtoileSeule() const {
  if (!bEstEtoile()) return false;
  const wchar_t* psz = m_pclColonne->pszGetNomTable();
  return psz == nullptr || *psz == 0;
}

void CInfoSelect::SetOpExpressionDontFreeCol(COpExpression* pclExpression) {
  // The new reference is taken before the old one is dropped: given the expression already held,
  // with a count of 1, the reverse order would destroy it before it was stored again.
  if (pclExpression != nullptr) pclExpression->dwAddRef();
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
  m_pclExpression = pclExpression;
  m_eKind = kCALCULE;
}

IInfoRubrique* CInfoSelect::piGetColonneAgregat() {
  // The cast gives null for a null expression as well as for one that is no aggregate, so a plain
  // column entry needs no test of its own.
  auto* pcl = dynamic_cast<CFonctionAgregat*>(m_pclExpression);
  return pcl != nullptr && pcl->pclGetColonne() != nullptr ? static_cast<IInfoRubrique*>(pcl->pclGetColonne())
                                                            : nullptr;
}

int CInfoSelect::eGetOpExpression() const {
  // The expression wins over a column kept beside it for the names; -1 means the entry holds
  // neither.
  if (m_pclExpression != nullptr) return static_cast<int>(m_pclExpression->eGetOperateur());
  return m_pclColonne != nullptr ? static_cast<int>(op::kCOLONNE) : -1;
}

int CInfoSelect::eGetOption() const {
  // 1 is the answer for whatever is not an aggregate, plain columns included, so callers need not
  // test the kind first.
  if (m_pclExpression == nullptr || !CFonctionAgregat::s_bEstAgregat(m_pclExpression->eGetOperateur())) return 1;
  const auto* pcl = dynamic_cast<const CFonctionAgregat*>(m_pclExpression);
  return pcl != nullptr ? pcl->eGetOption() : 1;
}

bool CInfoSelect::s_bExecuteLocal(CCorrecteurSql* pclCorrecteur, const ICommandeForOp* piRequete) {
  // The binder's option is tested first and settles the matter whatever the statement says;
  // without it, a null statement counts as local too.
  if (pclCorrecteur != nullptr && (pclCorrecteur->byGetOptions() & CCorrecteurSql::kOPTION_VERIFIE_CLIENT) != 0)
    return true;
  return piRequete == nullptr || !piRequete->vbExecuteOnQuillbaseServer();
}

bool CInfoSelect::bVerifie(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piRequete, int eTypeRequete,
                           signed char bSelect) {
  const bool bLocal = s_bExecuteLocal(pclCorrecteur, piRequete);
  if (m_pclExpression != nullptr) {
    const eOPEXPRESSION e = m_pclExpression->eGetOperateur();
    if (CFonctionAgregat::s_bEstAgregat(e)) {
      // The alias is handed over before the expression's own check below, so the aggregate already
      // has it when that check runs.
      if (auto* pcl = dynamic_cast<CFonctionAgregat*>(m_pclExpression)) pcl->SetAlias(vpszGetNomAlias());
    }
    // A literal skips the binding but still goes on to have its facts stored below.
    if (e != op::kLITTERAL && !m_pclExpression->bVerifie(pclCorrecteur, 1)) return false;
    if (bLocal) {
      // The type has to be stored first, since the test for decimal digits below reads it.
      m_eTypeQB = m_pclExpression->eGetTypeQB(pclCorrecteur, piRequete, nullptr);
      m_nTaille = static_cast<int>(m_pclExpression->nGetTaillePhysique(pclCorrecteur, piRequete, nullptr, 1));
      m_clDefaut = m_pclExpression->clGetValeurDefaut(pclCorrecteur);
      if (m_eTypeQB == kTYPE_DECIMAL) {
        m_pclExpression->InitializeIntegerAndDecimalPart(pclCorrecteur, piRequete, nullptr);
        // The mask keeps the low six bits: 0 to 63 pass unchanged, while 70 would be stored as 6.
        // StockeFaitsColonne applies the same one.
        m_nEntiers = m_pclExpression->nGetPartieEntiere() & 0x3F;
        m_nDecimales = m_pclExpression->nGetPartieDecimale() & 0x3F;
      }
      m_bFaits = true;
    }
  }
  // An entry with an expression ends here even when it also keeps a column: that column is not
  // bound, and its facts must not overwrite those of the expression.
  if (m_pclColonne == nullptr || m_pclExpression != nullptr) return true;
  const signed char bModifie = eTypeRequete == 3 || eTypeRequete == 4 || eTypeRequete == 5 ? 1 : 0;
  if (!m_pclColonne->bVerifie(pclCorrecteur, piRequete, bSelect, bModifie)) return false;
  // When the statement runs on the server nothing is stored, and the getters go on asking the
  // column.
  if (bLocal) StockeFaitsColonne(piRequete);
  return true;
}

void CInfoSelect::StockeFaitsColonne(ICommandeForOp* piRequete) {
  if (m_pclColonne == nullptr) return;
  // The column's access, asked of the statement once for all its facts.
  const CInfoAccesQB* pclInfo = m_pclColonne->pclGetAccesQB(piRequete);
  // Without an access the type and size become 0 and the default an empty CAny, yet m_bFaits is
  // still set. nGetTaillePhysique() then answers 0 at once, whereas eGetTypeQB() takes a type of 0
  // as unknown and asks the column again.
  m_eTypeQB = pclInfo != nullptr ? static_cast<u32>(pclInfo->eGetTypeQB()) : 0;
  m_nTaille = pclInfo != nullptr ? pclInfo->nGetTaillePhysique() : 0;
  // The access's value copied once, not through a copy of it.
  if (pclInfo != nullptr) {
    m_clDefaut = *pclInfo->pclGetValeurDefaut();
  } else {
    m_clDefaut = CAny();
  }
  if (m_eTypeQB == kTYPE_DECIMAL) {
    int nEntiers = 0;
    int nDecimales = 0;
    if (pclInfo != nullptr) pclInfo->GetIntegerAndDecimalPart(nullptr, &nEntiers, &nDecimales);
    m_nEntiers = nEntiers & 0x3F;
    m_nDecimales = nDecimales & 0x3F;
  }
  m_bFaits = true;
}

bool CInfoSelect::vbGetSQL(CXYString<wchar_t>* pclSortie, bool bAvecAlias) const {
  // The content is written to a local string first, so a failure returns with pclSortie untouched.
  CXYString<wchar_t> s;
  if (m_pclExpression != nullptr) {
    if (!m_pclExpression->vbGetSQL(&s, nullptr)) return false;
  } else if (m_pclColonne != nullptr) {
    if (!m_pclColonne->bGetSQL(&s)) return false;
  }
  // The parts write their own trailing blank: one separates the alias.
  int n = s.nGetLongueur();
  while (n > 0 && s.pszGet()[n - 1] == L' ') --n;
  // Only the trimmed part is copied: for "T.A  " the length 5 falls to 3 and "T.A" is added, so
  // exactly one blank follows it, from " AS " or from the end of the method.
  if (n > 0) pclSortie->nConcat(s.pszGet(), n);
  // A star stands for several columns and cannot be renamed, so its alias is left out even when
  // asked for.
  if (bAvecAlias && !m_sAlias.empty() && !bEstEtoile()) {
    pclSortie->nConcat(L" AS ", 4);
    CColonne::AvecSeparateurEspace(m_sAlias.c_str(), pclSortie);
  }
  pclSortie->nConcat(L" ", 1);
  return true;
}

COpExpression* CInfoSelect::pclGetOpExpressionRef() const {
  // The caller must release what it gets; a null result carries no reference.
  if (m_pclExpression != nullptr) m_pclExpression->dwAddRef();
  return m_pclExpression;
}

void CInfoSelect::PrepareExpression(signed char bFlag, COpExpression* pclRacine) {
  if (m_pclExpression != nullptr) m_pclExpression = m_pclExpression->pclInitAnalyse(bFlag, pclRacine);
}

CInfoSelect* CInfoSelect::s_pclDuplique(const CInfoSelect* pclSource, ICommandeForOp* piCommande) {
  auto* pcl = new CInfoSelect();
  try {
    pcl->_xDupliqueDe(pclSource, piCommande);
  } catch (...) {
    // The destructor gives back whatever the half-filled entry had already taken, a column copy
    // for instance, before the exception goes on.
    delete pcl;
    throw;
  }
  return pcl;
}

// The entry must be empty: both pointers are overwritten without releasing an earlier content.
void CInfoSelect::_xDupliqueDe(const CInfoSelect* pclSource, ICommandeForOp* piCommande) {
  m_eKind = pclSource->m_eKind;
  m_sAlias = pclSource->m_sAlias;
  // The alias was assigned directly and not through SetAlias, so the counter has to be raised here
  // by hand.
  s_AliasChange();
  m_piCommande = piCommande;
  // A copy of its own is needed because each entry deletes its column; a shared pointer would be
  // freed twice.
  if (pclSource->m_pclColonne != nullptr) m_pclColonne = new CColonne(*pclSource->m_pclColonne);
  if (pclSource->m_pclExpression != nullptr) {
    COpExpression* pclExpression = pclSource->m_pclExpression->Duplique(0, 0);
    pclExpression->dwAddRef();
    // Stored before SetRequete is called, so that if this call throws, the destructor finds the
    // duplicate and releases it.
    m_pclExpression = pclExpression;
    pclExpression->SetRequete(piCommande);
  }
}

void CInfoSelect::_SetColonne(CColonne* pclColonne) {
  // Without this test, passing the column already held would delete it and then keep the dangling
  // pointer.
  if (pclColonne == m_pclColonne) return;
  delete m_pclColonne;
  m_pclColonne = pclColonne;
}

bool CInfoSelect::bRemplaceParamArbre(CParameterValueSet& clParametres, CGestionErreur* pclErreur) {
  if (m_pclExpression == nullptr) return true;
  // The address of the slot is passed, not the pointer, so the replacement can put a new root in
  // m_pclExpression.
  return COpExpression::bRemplaceParametreComplet(&m_pclExpression, clParametres, pclErreur, 1);
}

bool CInfoSelect::bVerifieGroupBy(CCorrecteurSql* pclCorrecteur) const {
  return m_pclExpression == nullptr || m_pclExpression->vbVerifieGroupBy(pclCorrecteur);
}

bool CInfoSelect::bConstant() const { return m_pclExpression != nullptr && m_pclExpression->vbConstant(1); }

void CInfoSelect::Analyse(CCommandeSqlRub* pclRequete) {
  if (m_pclExpression != nullptr) {
    // The expression is passed as its own root, where PrepareExpression lets the caller choose
    // one. The result may be another node, so the columns below are read from the new value.
    m_pclExpression = m_pclExpression->pclInitAnalyse(0, m_pclExpression);
    if (pclRequete != nullptr && m_pclExpression != nullptr)
      pclRequete->AjouteProjection(m_pclExpression->clGetColonnes());
    // A column kept beside the expression adds nothing to the projection.
    return;
  }
  // A negative access number is not added to the projection.
  if (pclRequete != nullptr && m_pclColonne != nullptr && m_pclColonne->nGetNumAcces() >= 0)
    pclRequete->AjouteProjection(m_pclColonne->nGetNumAcces());
}

// Takes the kind, facts and content of the other entry. m_piCommande stays, and as the alias is
// not touched the alias counter does not move.
void CInfoSelect::__xTransfertWithoutAlias(const CInfoSelect* pclAutre) {
  m_eKind = pclAutre->m_eKind;
  m_bFaits = pclAutre->m_bFaits;
  m_clDefaut = pclAutre->m_clDefaut;
  m_eTypeQB = pclAutre->m_eTypeQB;
  m_nTaille = pclAutre->m_nTaille;
  m_nEntiers = pclAutre->m_nEntiers;
  m_nDecimales = pclAutre->m_nDecimales;
  // Reference first, release after: both entries may hold the same expression, which must not
  // reach zero in between.
  if (pclAutre->m_pclExpression != nullptr) pclAutre->m_pclExpression->dwAddRef();
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
  m_pclExpression = pclAutre->m_pclExpression;
  // The copy is made before the old column goes, so a failed allocation leaves m_pclColonne
  // pointing to a live object.
  CColonne* pclColonne = pclAutre->m_pclColonne != nullptr ? new CColonne(*pclAutre->m_pclColonne) : nullptr;
  delete m_pclColonne;
  m_pclColonne = pclColonne;
}

void CInfoSelect::PatchAferMergeSubQuery(ICommandeForOp* piExterne, ICommandeForOp* piSousRequete) {
  if (m_pclExpression != nullptr) {
    COpExpression* pcl = m_pclExpression->pclGetPatchAferMergeSubQuery(piExterne, piSousRequete);
    if (pcl != nullptr && pcl != m_pclExpression) {
      // The replacement is referenced before the old tree is released; were it a node of that
      // tree, it could otherwise be destroyed along with it.
      pcl->dwAddRef();
      m_pclExpression->dwRelease();
      m_pclExpression = pcl;
    }
    return;
  }
  if (m_pclColonne == nullptr) return;
  const CInfoSelect* pcl = m_pclColonne->pclGetPatchAferMergeSubQuery(piExterne, piSousRequete);
  // The transfer deletes m_pclColonne, the very object that supplied pcl, so no pointer to the old
  // column may be used after this call.
  if (pcl != nullptr && pcl != this) __xTransfertWithoutAlias(pcl);
}

// Unlike PatchAferMergeSubQuery, this handles both the column and the expression when both are
// there. From the last step on, the getters that pass m_piCommande ask the outer statement.
void CInfoSelect::PatchAferMergeSubQueryInSubQuery(ICommandeForOp* piExterne) {
  if (m_pclColonne != nullptr) m_pclColonne->PatchAferMergeSubQuery(piExterne);
  if (m_pclExpression != nullptr) m_pclExpression->PatchAferMergeSubQueryInSubQuery(piExterne);
  m_piCommande = piExterne;
}

const wchar_t* CInfoSelect::pszGetNomFichier() const {
  return m_pclColonne != nullptr ? m_pclColonne->pszGetNomAliasTable() : L"";
}

const wchar_t* CInfoSelect::pszGetNomFichierOriginal() const {
  return m_pclColonne != nullptr ? m_pclColonne->pszGetNomTable() : L"";
}

const wchar_t* CInfoSelect::pszGetNomRubrique() const {
  // The alias comes first: column "A" with alias "B" gives "B" here and "A" from
  // pszGetNomRubriqueOriginale. With neither alias nor column the result is the empty string, not
  // null.
  if (!m_sAlias.empty() || m_pclColonne == nullptr) return m_sAlias.c_str();
  return m_pclColonne->pszGetNomColonne();
}

const wchar_t* CInfoSelect::pszGetNomRubriqueOriginale() const {
  return m_pclColonne != nullptr ? m_pclColonne->pszGetNomColonne() : m_sAlias.c_str();
}

int CInfoSelect::nGetIndice() const {
  // The kind is tested as well as the pointer: an entry made computed by
  // SetOpExpressionDontFreeCol still has its column but must answer -1.
  if (m_eKind != kCOLONNE || m_pclColonne == nullptr) return -1;
  return m_pclColonne->nGetIndice();
}

int CInfoSelect::nGetTaillePhysique(IDataAccess* piAcces) {
  const u32 eType = static_cast<u32>(eGetTypeQB(piAcces));
  IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
  // Types whose size does not depend on the declaration, decimals among them, are sized from the
  // type alone. The others, and an unknown type 0, go on to the expression or column. The stored
  // m_nTaille is not read in this overload.
  if (!bTailleDeclaree(eType) && eType != 0 && piUtil != nullptr)
    return static_cast<int>(piUtil->nQB6PhysicalItemSize(eType, 0, 38));
  if (m_pclExpression != nullptr)
    return static_cast<int>(m_pclExpression->nGetTaillePhysique(nullptr, m_piCommande, piAcces, 1));
  if (m_pclColonne != nullptr) {
    return static_cast<int>(piAcces != nullptr ? m_pclColonne->nGetTaillePhysique(piAcces)
                                               : m_pclColonne->nGetSize(m_piCommande));
  }
  return 0;
}

int CInfoSelect::eGetTypeQB(IDataAccess* piAcces) {
  // The first type other than 0 is kept for good, so a later call with another data access gets
  // the same answer; 0 means not known yet and is asked again.
  if (m_eTypeQB != 0) return static_cast<int>(m_eTypeQB);
  if (m_pclExpression != nullptr)
    m_eTypeQB = m_pclExpression->eGetTypeQB(nullptr, m_piCommande, piAcces);
  else if (m_pclColonne != nullptr)
    m_eTypeQB = m_pclColonne->eGetTypeQB(m_piCommande, piAcces);
  return static_cast<int>(m_eTypeQB);
}

int CInfoSelect::nGetTaillePhysique() const {
  // The flag is tested, not the size, because 0 can be a stored fact.
  if (m_bFaits) return m_nTaille;
  if (m_pclExpression != nullptr)
    return static_cast<int>(m_pclExpression->nGetTaillePhysique(nullptr, m_piCommande, nullptr, 1));
  return m_pclColonne != nullptr ? static_cast<int>(m_pclColonne->nGetSize(m_piCommande)) : 0;
}

int CInfoSelect::eGetTypeQB() const {
  // Same order as the overload with a data access, but being const it does not keep what it finds.
  if (m_eTypeQB != 0) return static_cast<int>(m_eTypeQB);
  if (m_pclExpression != nullptr) return static_cast<int>(m_pclExpression->eGetTypeQB());
  return m_pclColonne != nullptr ? static_cast<int>(m_pclColonne->eGetTypeQB(m_piCommande, nullptr)) : 0;
}

CAny CInfoSelect::clGetValeurDefaut(IDataAccess* piAcces) const {
  // A computed result starts from the integer 0, whatever its expression's
  // own default.
  if (m_pclExpression != nullptr) return s_clEntierZero();
  // Without a data access, or when the column has no default there, the answer comes from the
  // overload without argument: the stored fact, then the statement, then 0.
  if (m_pclColonne != nullptr && piAcces != nullptr) {
    const CAny* pcl = m_pclColonne->pclGetValeurDefaut(piAcces);
    if (pcl != nullptr) return *pcl;
  }
  return clGetValeurDefaut();
}

CAny CInfoSelect::clGetValeurDefaut() const {
  // A computed entry with stored facts gives its expression's own default here, whereas the
  // overload with a data access gives 0 for it.
  if (m_bFaits) return m_clDefaut;
  if (m_pclExpression == nullptr && m_pclColonne != nullptr && m_piCommande != nullptr)
    return m_pclColonne->clGetValeurDefaut(m_piCommande);
  return s_clEntierZero();
}

IExpEvaluable* CInfoSelect::piGetNewColonneCalcule(IDataAccess* piAcces) {
  if (m_eKind != kCALCULE || m_pclExpression == nullptr) return nullptr;
  return new CColonneCalcule(piAcces, this);
}

tagRECT CInfoSelect::stGetPosition() const {
  // A place set by SetPosition wins, then the token of the expression's operator, then the
  // column's whole token; an entry with none of them gives a rectangle of zeros.
  if (m_bPosition) return m_clPosition.stGetPosition();
  if (m_pclExpression != nullptr) return m_pclExpression->clGetTokenOp().stGetPosition();
  if (m_pclColonne == nullptr) return {};
  CInfoToken cl;
  m_pclColonne->GetTokenComplet(&cl);
  return cl.stGetPosition();
}

void CInfoSelect::GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const {
  // The column is asked first here and in the three getters that follow, while the type and size
  // getters ask the expression first; this matters for an entry holding both.
  if (m_pclColonne != nullptr) {
    m_pclColonne->GetIntegerAndDecimalPart(m_piCommande, piAcces, pnEntiers, pnDecimales);
    return;
  }
  // With neither column nor expression the outputs are not written, so the caller must have set
  // them beforehand.
  if (m_pclExpression == nullptr) return;
  // Has to run before the two reads below, which are given neither the statement nor the data
  // access.
  m_pclExpression->InitializeIntegerAndDecimalPart(nullptr, m_piCommande, piAcces);
  if (pnEntiers != nullptr) *pnEntiers = m_pclExpression->nGetPartieEntiere();
  if (pnDecimales != nullptr) *pnDecimales = m_pclExpression->nGetPartieDecimale();
}

const wchar_t* CInfoSelect::pszGetUnicodeLocale(IDataAccess* piAcces) const {
  if (m_pclColonne != nullptr) return m_pclColonne->pszGetUnicodeLocale(m_piCommande, piAcces);
  return m_pclExpression != nullptr ? m_pclExpression->pszGetUnicodeLocale(piAcces) : nullptr;
}

IEnumerationVM* CInfoSelect::vpiGetDescriptionEnumeration(IDataAccess* piAcces) const {
  if (m_pclColonne != nullptr) return m_pclColonne->piGetEnumerationVM(m_piCommande, piAcces);
  return m_pclExpression != nullptr ? m_pclExpression->piGetEnumerationVM(m_piCommande, piAcces) : nullptr;
}

ICombinaisonVM* CInfoSelect::vpiGetDescriptionCombinaison(IDataAccess* piAcces) const {
  if (m_pclColonne != nullptr) return m_pclColonne->piGetCombinaisonVM(m_piCommande, piAcces);
  return m_pclExpression != nullptr ? m_pclExpression->piGetCombinaisonVM(m_piCommande, piAcces) : nullptr;
}

int CInfoSelect::vnGetIntegerPart() const {
  if (m_bFaits && m_eTypeQB == kTYPE_DECIMAL) return m_nEntiers;
  // Without stored decimal facts the expression's present value is given, and a plain column
  // answers 0.
  return m_pclExpression != nullptr ? m_pclExpression->nGetPartieEntiere() : 0;
}

int CInfoSelect::vnGetDecimalPart() const {
  if (m_bFaits && m_eTypeQB == kTYPE_DECIMAL) return m_nDecimales;
  return m_pclExpression != nullptr ? m_pclExpression->nGetPartieDecimale() : 0;
}

// The receiving entry must be freshly made, since the column and expression pointers are
// overwritten without being released.
void CInfoSelect::vxCopyContext(CContext* pclContexte, CInfoSelect* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, unsigned nFlags) {
  CInfoRubrique::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_eKind = pclSource->m_eKind;
  m_bPrepare = pclSource->m_bPrepare;
  m_sAlias = pclSource->m_sAlias;
  s_AliasChange();
  // Stands for an entry without an expression; with one, the last step below replaces it.
  m_piCommande = pclSource->m_piCommande;
  m_bUsing = pclSource->m_bUsing;
  m_bInvisible = pclSource->m_bInvisible;
  m_bFaits = pclSource->m_bFaits;
  m_eTypeQB = pclSource->m_eTypeQB;
  m_nTaille = pclSource->m_nTaille;
  m_clDefaut = pclSource->m_clDefaut;
  m_nEntiers = pclSource->m_nEntiers;
  m_nDecimales = pclSource->m_nDecimales;
  m_bPosition = pclSource->m_bPosition;
  m_clPosition = pclSource->m_clPosition;
  m_clTokenAlias = pclSource->m_clTokenAlias;
  if (pclSource->m_pclColonne != nullptr) {
    m_pclColonne = pclSource->m_pclColonne->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    // The source does have a column, so a null copy can only mean failure; it is raised here
    // rather than left as an entry without its column.
    if (m_pclColonne == nullptr) throw std::bad_alloc();
  }
  if (pclSource->m_pclExpression != nullptr) {
    COpExpression* pcl =
        COpExpression::s_pclCopie(pclSource->m_pclExpression, pclContexte, pclCopies, piInfo, nFlags);
    if (pcl == nullptr) throw std::bad_alloc();
    // This reference is the entry's own, matched by the release in the destructor.
    pcl->dwAddRef();
    m_pclExpression = pcl;
    // The copied tree's owner is the statement in the new context.
    m_piCommande = pcl->pclGetRequete();
  }
}

CInfoSelect* CInfoSelect::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                           unsigned nFlags) {
  // The copy is made into a new, empty entry, as vxCopyContext needs.
  return pclCopieContexteDans(this, new CInfoSelect(), pclContexte, pclCopies, piInfo, nFlags);
}

CInfoRubrique* CInfoSelect::vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                unsigned nFlags) {
  return pclCopieContexteDans(this, new CInfoSelect(), nullptr, pclCopies, piInfo, nFlags);
}

}  // namespace vj
