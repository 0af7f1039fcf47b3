#include "sql/statements/CInfoSelect.h"

#include <new>

#include "include/IDataAccess.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CColonneCalcule.h"
#include "sql/expressions/COpExpression.h"
#include "sql/expressions/CopieContexte.h"
#include "sql/statements/ICommandeForOp.h"

namespace vj {

CInfoSelect::CInfoSelect(CColonne* pclColonne, const wchar_t* pszAlias, ICommandeForOp* piCommande)
    : m_pclColonne(pclColonne), m_piCommande(piCommande) {
  if (pszAlias != nullptr) m_sAlias = CXYString<wchar_t>(pszAlias);
}

CInfoSelect::CInfoSelect(int eKind, COpExpression* pclExpression, const wchar_t* pszAlias, ICommandeForOp* piCommande)
    : m_eKind(eKind), m_pclExpression(pclExpression), m_piCommande(piCommande) {
  if (m_pclExpression != nullptr) m_pclExpression->dwAddRef();
  if (pszAlias != nullptr) m_sAlias = CXYString<wchar_t>(pszAlias);
}

CInfoSelect::~CInfoSelect() {
  if (m_pclExpression != nullptr) m_pclExpression->dwRelease();
  delete m_pclColonne;
}

COpExpression* CInfoSelect::pclGetOpExpressionRef() const {
  if (m_pclExpression != nullptr) m_pclExpression->dwAddRef();
  return m_pclExpression;
}

void CInfoSelect::PrepareExpression(signed char bFlag, COpExpression* pclRacine) {
  if (m_pclExpression != nullptr) m_pclExpression = m_pclExpression->pclInitAnalyse(bFlag, pclRacine);
}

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
  if (m_sAlias.nGetLongueur() > 0 || m_pclColonne == nullptr) return m_sAlias.pszGet();
  return m_pclColonne->pszGetNomColonne();
}

const wchar_t* CInfoSelect::pszGetNomRubriqueOriginale() const {
  return m_pclColonne != nullptr ? m_pclColonne->pszGetNomColonne() : m_sAlias.pszGet();
}

int CInfoSelect::nGetIndice() const { return m_pclColonne != nullptr ? m_pclColonne->nGetIndice() : -1; }

int CInfoSelect::nGetTaillePhysique(IDataAccess* piAcces) {
  if (m_pclColonne != nullptr) {
    return static_cast<int>(piAcces != nullptr ? m_pclColonne->nGetTaillePhysique(piAcces)
                                               : m_pclColonne->nGetSize(m_piCommande));
  }
  return m_pclExpression != nullptr
             ? static_cast<int>(m_pclExpression->nGetTaillePhysique(nullptr, m_piCommande, piAcces, 1))
             : 0;
}

int CInfoSelect::eGetTypeQB(IDataAccess* piAcces) {
  if (m_pclColonne != nullptr) return static_cast<int>(m_pclColonne->eGetTypeQB(m_piCommande, piAcces));
  return m_pclExpression != nullptr ? static_cast<int>(m_pclExpression->eGetTypeQB(nullptr, m_piCommande, piAcces))
                                    : 0;
}

int CInfoSelect::nGetTaillePhysique() const {
  if (m_pclColonne != nullptr) return static_cast<int>(m_pclColonne->nGetSize(m_piCommande));
  return m_pclExpression != nullptr
             ? static_cast<int>(m_pclExpression->nGetTaillePhysique(nullptr, m_piCommande, nullptr, 1))
             : 0;
}

int CInfoSelect::eGetTypeQB() const {
  if (m_pclColonne != nullptr) return static_cast<int>(m_pclColonne->eGetTypeQB(m_piCommande, nullptr));
  return m_pclExpression != nullptr ? static_cast<int>(m_pclExpression->eGetTypeQB()) : 0;
}

CAny CInfoSelect::clGetValeurDefaut(IDataAccess* piAcces) const {
  if (m_pclColonne != nullptr && piAcces != nullptr) {
    const CAny* pcl = m_pclColonne->pclGetValeurDefaut(piAcces);
    if (pcl != nullptr) return *pcl;
  }
  return clGetValeurDefaut();
}

CAny CInfoSelect::clGetValeurDefaut() const {
  if (m_pclColonne != nullptr && m_piCommande != nullptr) return m_pclColonne->clGetValeurDefaut(m_piCommande);
  return s_clEntierZero();
}

IExpEvaluable* CInfoSelect::piGetNewColonneCalcule(IDataAccess* piAcces) {
  if (m_eKind != kCALCULE || m_pclExpression == nullptr) return nullptr;
  return new CColonneCalcule(piAcces, this);
}

tagRECT CInfoSelect::stGetPosition() const {
  if (m_pclExpression != nullptr) return m_pclExpression->clGetTokenOp().stGetPosition();
  if (m_pclColonne == nullptr) return {};
  CInfoToken cl;
  m_pclColonne->GetTokenComplet(&cl);
  return cl.stGetPosition();
}

void CInfoSelect::GetIntegerAndDecimalPart(IDataAccess* piAcces, int* pnEntiers, int* pnDecimales) const {
  if (m_pclColonne != nullptr) {
    m_pclColonne->GetIntegerAndDecimalPart(m_piCommande, piAcces, pnEntiers, pnDecimales);
    return;
  }
  if (m_pclExpression == nullptr) return;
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
  return m_pclExpression != nullptr ? m_pclExpression->nGetPartieEntiere() : 0;
}

int CInfoSelect::vnGetDecimalPart() const {
  return m_pclExpression != nullptr ? m_pclExpression->nGetPartieDecimale() : 0;
}

void CInfoSelect::vxCopyContext(CContext* pclContexte, CInfoSelect* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, unsigned nFlags) {
  CInfoRubrique::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_eKind = pclSource->m_eKind;
  m_bPrepare = pclSource->m_bPrepare;
  m_sAlias = pclSource->m_sAlias;
  m_piCommande = pclSource->m_piCommande;
  if (pclSource->m_pclColonne != nullptr) {
    m_pclColonne = pclSource->m_pclColonne->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    if (m_pclColonne == nullptr) throw std::bad_alloc();
  }
  if (pclSource->m_pclExpression != nullptr) {
    COpExpression* pcl =
        COpExpression::s_pclCopie(pclSource->m_pclExpression, pclContexte, pclCopies, piInfo, nFlags);
    if (pcl == nullptr) throw std::bad_alloc();
    pcl->dwAddRef();
    m_pclExpression = pcl;
    // The copied tree's owner is the statement in the new context.
    m_piCommande = pcl->pclGetRequete();
  }
}

CInfoRubrique* CInfoSelect::vxpclCopyContextAlt(CHashTableBounce* pclCopies, ICopyContextInfo* piInfo,
                                                unsigned nFlags) {
  return pclCopieContexteDans(this, new CInfoSelect(), nullptr, pclCopies, piInfo, nFlags);
}

}  // namespace vj
