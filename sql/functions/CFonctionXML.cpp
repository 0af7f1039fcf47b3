/*
 * Evaluates an XPath path on an XML text with two counted objects held by the node: a manager and
 * a compiled path. The check obtains the manager and compiles a constant path ahead; evaluation
 * loads the document, runs the path on it and turns the selection into one Unicode text. A
 * non-null m_piGestionnaire also tells bVerifie that its work is done, and m_bConstant tells
 * Evalue whether m_piChemin can be reused or must be compiled again. Duplicates and context copies
 * share both objects by reference.
 */
#include "sql/functions/CFonctionXML.h"

#include <cwchar>
#include <string>

#include "include/ICheminXPath.h"
#include "include/IGestionnaireXML.h"
#include "include/ILibShop.h"
#include "include/INoeudXML.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"
#include "util/strings/CXYStringConversion.h"

namespace vj {

namespace {
namespace xmlsql {

constexpr int kCOMPOSANTE_SQL = 28;

void Ajoute(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }

// Tells whether the called component left its own reason; the callers fill in the general
// ERRSQL_FONCTION error only when it did not, so that a precise message is not overwritten.
bool bErreurRemplie(const CXError& e) { return e.eGetErrorLevel() != CXError::ERRORLEVEL_NONE; }

void SetTexte(CAny* v, const std::wstring& s) {
  const CXYString<wchar_t> sTexte(s.c_str(), static_cast<int>(s.size()));
  // The type is set before the kind is asked for, since it is the kind of type 16 that must take
  // the string.
  v->__SetType(16);
  v->pclGetKind()->SetValue(&sTexte);
  v->SetFlags(0);
}

void SetNull(CAny* v) {
  v->__SetType(16);
  v->SetNull(true);
}

// One reference on a component object, given back when the holder ends.
template <class T>
class CTenu {
 public:
  // Takes over the reference the caller received, without adding one. A null pointer is accepted,
  // so the result of a failed call can be held first and tested through get() afterwards.
  explicit CTenu(T* pi) : m_pi(pi) {}
  ~CTenu() {
    if (m_pi != nullptr) m_pi->vRelease();
  }
  // A copy would give the same reference back twice.
  CTenu(const CTenu&) = delete;
  CTenu& operator=(const CTenu&) = delete;
  T* operator->() const { return m_pi; }
  T* get() const { return m_pi; }

 private:
  T* m_pi;
};

}  // namespace xmlsql
}  // namespace

CFonctionXML::~CFonctionXML() {
  if (m_piChemin != nullptr) m_piChemin->vRelease();
  if (m_piGestionnaire != nullptr) m_piGestionnaire->vRelease();
}

// ---- Type.

u16 CFonctionXML::vwGetKLType(CCorrecteurSql* pclCorrecteur) {
  const u16 w = m_pclOp1 != nullptr ? m_pclOp1->vwGetKLType(pclCorrecteur) : 0;
  // Follows the document operand: types 16, 18, 19 and 110 give 16, anything else gives 19, as
  // does a missing operand, which counts as type 0.
  return w == 16 || w == 18 || w == 19 || w == 110 ? 16 : 19;
}

u32 CFonctionXML::eGetTypeQB(CCorrecteurSql* pclCorrecteur, ICommandeForOp* piCommande, IDataAccessSqlOp* piAcces) {
  const u32 e = m_pclOp1 != nullptr ? m_pclOp1->eGetTypeQB(pclCorrecteur, piCommande, piAcces) : 0;
  // The same choice in the other type numbering: 39 and 40 both give 40, the rest 29. The answer
  // is also kept in m_eTypeQB, so the call changes the node.
  m_eTypeQB = e == 39 || e == 40 ? 40 : 29;
  return m_eTypeQB;
}

// ---- The component.

bool CFonctionXML::__bGetGestionnaire(CXError* pclErreur) {
  // The manager is fetched once and kept, which lets Evalue call this again at little cost, also
  // on a node that was never checked.
  if (m_piGestionnaire != nullptr) return true;
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  void* p = piShop != nullptr ? piShop->pGetInterface4(IGestionnaireXML::kOBJET, IGestionnaireXML::kCOMPOSANTE,
                                                       IGestionnaireXML::kVERSION, true, IGestionnaireXML::kNOM,
                                                       xmlsql::kCOMPOSANTE_SQL, pclErreur)
                              : nullptr;
  if (p == nullptr) {
    // No shop, or one that gave no reason: the function failed.
    if (!xmlsql::bErreurRemplie(*pclErreur)) {
      pclErreur->SetUserError(&gstMyModuleInfo28, ERRSQL_FONCTION, s_pszTexte(kEXTRACTVALUE));
    }
    return false;
  }
  m_piGestionnaire = static_cast<IGestionnaireXML*>(p);
  return true;
}

bool CFonctionXML::__bCompileChemin(CXError* pclErreur) {
  CAny clChemin;
  // The path operand is evaluated here, so for a computed path each call sees its current value.
  if (m_pclOp2 != nullptr) m_pclOp2->Evalue(&clChemin);
  ICheminXPath* piNouveau = nullptr;
  bool bOk = true;
  if (m_pclOp2 != nullptr && !clChemin.bEstNull()) {
    CXYString<wchar_t> s;
    clChemin.__nFillString(&s, nullptr);
    // The manager takes the path as UTF-8, whereas the document is later handed over in wide
    // characters.
    const CXYString<char> sUTF8 = PCWSTR_To_UTF8(s.pszGet());
    piNouveau = m_piGestionnaire->vpiCompileChemin(sUTF8.pszGet(), pclErreur);
    bOk = piNouveau != nullptr;
    if (!bOk && !xmlsql::bErreurRemplie(*pclErreur)) {
      pclErreur->SetUserError(&gstMyModuleInfo28, ERRSQL_FONCTION, s_pszTexte(kEXTRACTVALUE));
    }
  }
  // The former path is dropped in every case, even when the new one is null or failed to compile,
  // so a later evaluation cannot run a stale path.
  if (m_piChemin != nullptr) m_piChemin->vRelease();
  m_piChemin = piNouveau;
  return bOk;
}

// ---- Check.

bool CFonctionXML::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // A held manager means an earlier check succeeded, or that the node is a copy of one that was
  // checked.
  if (m_piGestionnaire != nullptr) return true;
  if (!COpExpression::bVerifie(pclCorrecteur, bFlag)) return false;
  const tagRECT stPosition = m_clTokenExpression.stGetPosition();
  _CXErrorModule28 clErreur;
  if (!__bGetGestionnaire(&clErreur)) {
    if (pclCorrecteur != nullptr && pclCorrecteur->pclGetErreur() != nullptr) {
      pclCorrecteur->pclGetErreur()->bLeveErreur(&clErreur, stPosition);
    }
    return false;
  }
  // From here m_bConstant is settled: with 1 Evalue relies on the path compiled below, with 0 it
  // compiles the path itself.
  m_bConstant = m_pclOp2 != nullptr && m_pclOp2->vbConstant(1) ? 1 : 0;
  if (!m_bConstant) return true;
  if (__bCompileChemin(&clErreur)) return true;
  if (pclCorrecteur != nullptr && pclCorrecteur->pclGetErreur() != nullptr) {
    pclCorrecteur->pclGetErreur()->bLeveErreur(&clErreur, stPosition);
  }
  // The manager is given back because its presence would make the next check return true at once,
  // without a compiled path.
  m_piGestionnaire->vRelease();
  m_piGestionnaire = nullptr;
  return false;
}

// ---- Evaluation.

void CFonctionXML::Evalue(CAny* pclResultat) {
  _CXErrorModule28 clErreur;
  CAny clDocument;
  if (m_pclOp1 != nullptr) m_pclOp1->Evalue(&clDocument);
  // The document is tested before the manager and the path are touched, so a null document gives
  // null even when the path would not compile.
  if (m_pclOp1 == nullptr || clDocument.bEstNull()) {
    xmlsql::SetNull(pclResultat);
    return;
  }
  if (!__bGetGestionnaire(&clErreur)) xThrowErrorSQL(&clErreur, 1);
  if (m_bConstant) {
    // A constant path that was checked and still has no compiled form was null, since one that
    // does not compile fails the check.
    if (m_piChemin == nullptr) {
      xmlsql::SetNull(pclResultat);
      return;
    }
  } else {
    if (!__bCompileChemin(&clErreur)) xThrowErrorSQL(&clErreur, 1);
    if (m_piChemin == nullptr) {
      xmlsql::SetNull(pclResultat);
      return;
    }
  }
  CXYString<wchar_t> sDocument;
  clDocument.__nFillString(&sDocument, nullptr);
  // The document is declared before the result, so on leaving, by return or by throw, the result
  // is released first and the document after it.
  xmlsql::CTenu<INoeudXML> clDoc(
      m_piGestionnaire->vpiChargeDocumentUnicode(sDocument.pszGet(), sDocument.nGetLongueur(), 0, &clErreur));
  if (clDoc.get() == nullptr) {
    if (!xmlsql::bErreurRemplie(clErreur)) clErreur.SetUserError(&gstMyModuleInfo28, ERRSQL_FONCTION, L"EXTRACTVALUE");
    xThrowErrorSQL(&clErreur, 1);
  }
  xmlsql::CTenu<IResultatXPath> clResultat(m_piChemin->vpiEvalue(clDoc.get(), &clErreur));
  if (clResultat.get() == nullptr) {
    if (!xmlsql::bErreurRemplie(clErreur)) clErreur.SetUserError(&gstMyModuleInfo28, ERRSQL_FONCTION, L"EXTRACTVALUE");
    xThrowErrorSQL(&clErreur, 1);
  }
  std::wstring s;
  if (clResultat->vbEstValeur()) {
    s = clResultat->sGetValeur().pszGet();
  } else {
    const int n = clResultat->vnGetNbNoeud();
    for (int i = 0; i < n; ++i) {
      const CXYString<wchar_t> sNoeud = clResultat->sGetTexteNoeud(i);
      // Skipping before the blank is added keeps separators single: the texts "a", "" and "b" give
      // "a b", not "a  b".
      if (sNoeud.nGetLongueur() == 0) continue;
      if (!s.empty()) s += L' ';
      s.append(sNoeud.pszGet(), static_cast<std::size_t>(sNoeud.nGetLongueur()));
    }
  }
  xmlsql::SetTexte(pclResultat, s);
}

bool CFonctionXML::bEvalue() {
  EvalueDansNouvelleValeur();
  return true;
}

CAny* CFonctionXML::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

// ---- Text.

bool CFonctionXML::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  xmlsql::Ajoute(pclSortie, L"ExtractValue( ");
  if (m_pclOp1 != nullptr) m_pclOp1->vbGetSQL(pclSortie, piAcces);
  xmlsql::Ajoute(pclSortie, L", ");
  if (m_pclOp2 != nullptr) m_pclOp2->vbGetSQL(pclSortie, piAcces);
  xmlsql::Ajoute(pclSortie, L") ");
  return true;
}

void CFonctionXML::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  xmlsql::Ajoute(pclSortie, L" ExtractValue(");
  if (m_pclOp1 != nullptr) m_pclOp1->vxNormalize(pclSortie, pclValeurs);
  xmlsql::Ajoute(pclSortie, L",");
  if (m_pclOp2 != nullptr) m_pclOp2->vxNormalize(pclSortie, pclValeurs);
  xmlsql::Ajoute(pclSortie, L" )");
}

// ---- Copies.

void CFonctionXML::__Partage(const CFonctionXML* pclSource) {
  m_bConstant = pclSource->m_bConstant;
  // The source's objects are referenced before the node's own are released; if both are the same
  // object, its count cannot fall to zero in between.
  if (pclSource->m_piGestionnaire != nullptr) pclSource->m_piGestionnaire->vAddRef();
  if (m_piGestionnaire != nullptr) m_piGestionnaire->vRelease();
  m_piGestionnaire = pclSource->m_piGestionnaire;
  if (pclSource->m_piChemin != nullptr) pclSource->m_piChemin->vAddRef();
  if (m_piChemin != nullptr) m_piChemin->vRelease();
  m_piChemin = pclSource->m_piChemin;
}

COpExpression* CFonctionXML::Duplique(signed char b1, signed char b2) const {
  COpExpression* pcl1 = m_pclOp1 != nullptr ? m_pclOp1->Duplique(b1, b2) : nullptr;
  COpExpression* pcl2 = nullptr;
  // The first operand's copy has no owner yet, so it is deleted here if copying the second one
  // throws.
  try {
    pcl2 = m_pclOp2 != nullptr ? m_pclOp2->Duplique(b1, b2) : nullptr;
  } catch (...) {
    delete pcl1;
    throw;
  }
  auto* pcl = new CFonctionXML(m_eOp, pcl1, pcl2, m_piCommande);
  DuplicationVers(pcl);
  // Sharing carries over the manager, the compiled path and the constant mark together; the
  // duplicate can be evaluated without a new check.
  pcl->__Partage(this);
  return pcl;
}

void CFonctionXML::vxCopyContext(CContext* pclContexte, CFonctionXML* pclSource, CHashTableBounce* pclCopies,
                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  // The base part is copied first, then the component objects are shared as in Duplique.
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  __Partage(pclSource);
}

COpExpression* CFonctionXML::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                              ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CFonctionXML>(this, new CFonctionXML(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
