#include "util/strings/CTStringPL.h"

#include <algorithm>
#include <cwchar>
#include <memory>

#include "include/IInfoLangue.h"
#include "include/IVM.h"
#include "util/errors/MessageResources.h"
#include "util/errors/ModuleCourant.h"
#include "util/strings/CListeLangue.h"
#include "util/strings/CodePages.h"
#include "util/strings/StringCompare.h"

namespace vj {

// ---------------------------------------------------------------------------
// CTStringML

bool CTStringML::operator==(const CTStringML& cl) const {
  return m_eLangue == cl.m_eLangue && std::wcscmp(pszGet(), cl.pszGet()) == 0;
}

int CTStringML::nCompare(const CTStringML& cl, unsigned int nFlags) const {
  if (m_eLangue != cl.m_eLangue) return -2;
  return STR_nCompareW(pszGet(), cl.pszGet(), nFlags);
}

// ---------------------------------------------------------------------------
// Construction

CTStringPL::CTStringPL() : m_tabLangue(kPAS_TABLEAU, kSEUIL_TABLEAU) {}

CTStringPL::CTStringPL(CListeLangue* pcl) : CTStringPL() {
  if (pcl == nullptr) return;
  try {
    for (int i = 0; i < pcl->nGetNbLangue(); ++i) __Ajoute(new CTStringML(pcl->eGetLangue(i)));
  } catch (...) {
    __Libere();
    throw;
  }
  if (pcl->nGetNbLangue() > 0) m_eLangueEnCours = pcl->eGetLangue(0);
}

CTStringPL::CTStringPL(const wchar_t* psz) : CTStringPL() {
  try {
    __InitParChaine(psz);
  } catch (...) {
    __Libere();
    throw;
  }
}

CTStringPL::CTStringPL(unsigned int n) : CTStringPL() {
  CTString cl;
  if (!DLLRES_bLoadString(CModuleCourant::pstGetModuleInfo(), n, &cl)) return;
  try {
    __InitParChaine(cl.pszGet());
  } catch (...) {
    __Libere();
    throw;
  }
}

CTStringPL::CTStringPL(const CTStringPL& cl) : CTStringPL() {
  m_eLangueEnCours = cl.m_eLangueEnCours;
  try {
    for (int i = 0; i < cl.nGetNbLangue(); ++i) __Ajoute(new CTStringML(*cl.pclGetLangue(i)));
  } catch (...) {
    __Libere();
    throw;
  }
}

CTStringPL& CTStringPL::operator=(const CTStringPL& cl) {
  if (&cl == this) return *this;
  __VideChaine();
  m_eLangueEnCours = cl.m_eLangueEnCours;
  for (int i = 0; i < cl.nGetNbLangue(); ++i) __Ajoute(__AllocLangue(*cl.pclGetLangue(i)));
  return *this;
}

CTStringPL::~CTStringPL() { __Libere(); }

void CTStringPL::__Libere() {
  for (int i = 0; i < m_tabLangue.nGetNbElement(); ++i) delete m_tabLangue[i];
  m_tabLangue.SupprimeToutEtLibere();
}

CTStringML* CTStringPL::__AllocLangue(eLANGUE e) { return new CTStringML(e); }

CTStringML* CTStringPL::__AllocLangue(const CTString& cl, eLANGUE e) { return new CTStringML(cl, e); }

CTStringML* CTStringPL::__AllocLangue(CTStringML& cl) { return new CTStringML(cl); }

void CTStringPL::__VideChaine() {
  __Libere();
  m_eLangueEnCours = LANGUE_AUCUNE;
}

void CTStringPL::__Ajoute(CTStringML* pcl) {
  if (pcl == nullptr) return;
  try {
    m_tabLangue.xAjoute(pcl);
  } catch (...) {
    delete pcl;
    throw;
  }
}

// ---------------------------------------------------------------------------
// Queries and texts

bool CTStringPL::bEstVide() const {
  for (int i = 0; i < nGetNbLangue(); ++i) {
    if (!pclGetLangue(i)->clTexte().bEstVide()) return false;
  }
  return true;
}

int CTStringPL::_nIndiceLangue(eLANGUE e) const {
  for (int i = 0; i < nGetNbLangue(); ++i) {
    if (pclGetLangue(i)->eGetLangue() == e) return i;
  }
  return -1;
}

const wchar_t* CTStringPL::pszRecupLibelleDeLangue(eLANGUE e) const {
  const int i = _nIndiceLangue(e);
  return i >= 0 ? pclGetLangue(i)->pszGet() : L"";
}

void CTStringPL::SetLibelleEnCours(const wchar_t* psz) {
  const int i = _nIndiceLangue(m_eLangueEnCours);
  if (i >= 0) *pclGetLangue(i) = psz;
}

void CTStringPL::SetLibelleDeLangue(const CTString& cl, eLANGUE e) {
  if (e == LANGUE_AUCUNE) return;
  const int i = _nIndiceLangue(e);
  if (i >= 0) {
    pclGetLangue(i)->clTexte() = cl;
  } else {
    __Ajoute(__AllocLangue(cl, e));
  }
}

void CTStringPL::SetLibelleDeLangue(const wchar_t* psz, eLANGUE e) {
  if (e == LANGUE_AUCUNE) return;
  int i = _nIndiceLangue(e);
  if (i < 0) {
    __Ajoute(__AllocLangue(e));
    i = _nIndiceLangue(e);
    if (i < 0) return;
  }
  *pclGetLangue(i) = psz;
}

void CTStringPL::SetLibelleTouteLangue(const wchar_t* psz) {
  // A copy first: the text may be one of the entries'.
  const CTString cl(psz);
  for (int i = 0; i < nGetNbLangue(); ++i) pclGetLangue(i)->clTexte() = cl;
}

void CTStringPL::ConcatTouteLangue(const wchar_t* psz) {
  const CTString cl(psz);
  for (int i = 0; i < nGetNbLangue(); ++i) pclGetLangue(i)->clTexte().Add(cl.pszGet());
}

void CTStringPL::Remplace(const wchar_t* pszMotif, const wchar_t* pszPar) {
  const CTString clMotif(pszMotif);
  const CTString clPar(pszPar);
  for (int i = 0; i < nGetNbLangue(); ++i) pclGetLangue(i)->clTexte().Remplace(clMotif.pszGet(), clPar.pszGet(), 0);
}

void CTStringPL::ChangeLangue(eLANGUE e, const wchar_t* psz) {
  m_eLangueEnCours = e;
  if (_nIndiceLangue(e) >= 0) return;
  CTStringML* pcl = __AllocLangue(e);
  if (pcl == nullptr) return;
  if (psz != nullptr) *pcl = psz;
  __Ajoute(pcl);
}

void CTStringPL::AjouteLangue(eLANGUE e) {
  if (_nIndiceLangue(e) < 0) __Ajoute(__AllocLangue(e));
}

void CTStringPL::AjouteLangue(eLANGUE eNouvelle, eLANGUE eSource) {
  if (_nIndiceLangue(eNouvelle) >= 0) return;
  const CTString clTexte(pszRecupLibelleDeLangue(eSource));
  __Ajoute(__AllocLangue(eNouvelle));
  const int i = _nIndiceLangue(eNouvelle);
  if (i >= 0) pclGetLangue(i)->clTexte() = clTexte;
}

void CTStringPL::EnleveLangue(eLANGUE e) { bEnleveLangueParIndice(_nIndiceLangue(e)); }

bool CTStringPL::bEnleveLangueParIndice(int i) {
  if (i < 0 || i >= nGetNbLangue()) return false;
  CTStringML* pcl = pclGetLangue(i);
  if (pcl->eGetLangue() == m_eLangueEnCours) m_eLangueEnCours = LANGUE_AUCUNE;
  m_tabLangue.Supprime(i, 1);
  delete pcl;
  return true;
}

void CTStringPL::TrieLangueAscendante() {
  CTStringML** p = m_tabLangue.pGetData();
  if (p == nullptr) return;
  std::stable_sort(p, p + nGetNbLangue(),
                   [](const CTStringML* a, const CTStringML* b) { return a->eGetLangue() < b->eGetLangue(); });
}

// ---------------------------------------------------------------------------
// Language lists

void CTStringPL::GetListeLangue(CListeLangue* pcl) const {
  if (pcl == nullptr) return;
  pcl->SupprimeTout();
  for (int i = 0; i < nGetNbLangue(); ++i) pcl->AjoutLangue(pclGetLangue(i)->eGetLangue());
}

void CTStringPL::SetListeLangue(CTStringPL* pcl) {
  if (pcl == this) {
    // Empty entries for its own languages.
    for (int i = 0; i < nGetNbLangue(); ++i) pclGetLangue(i)->clTexte().Vide();
    return;
  }
  __VideChaine();
  if (pcl == nullptr) return;
  m_eLangueEnCours = pcl->m_eLangueEnCours;
  for (int i = 0; i < pcl->nGetNbLangue(); ++i) __Ajoute(__AllocLangue(pcl->pclGetLangue(i)->eGetLangue()));
}

void CTStringPL::SetListeLangue(CListeLangue* pcl) {
  __VideChaine();
  if (pcl == nullptr) return;
  if (pcl->nGetNbLangue() > 0) m_eLangueEnCours = pcl->eGetLangue(0);
  for (int i = 0; i < pcl->nGetNbLangue(); ++i) __Ajoute(__AllocLangue(pcl->eGetLangue(i)));
}

void CTStringPL::Synchronise_AjouteLangue(const CListeLangue* pcl, const wchar_t* psz) {
  if (pcl == nullptr) return;
  for (int i = 0; i < pcl->nGetNbLangue(); ++i) ChangeLangue(pcl->eGetLangue(i), psz);
}

void CTStringPL::Synchronise_EnleveLangue(const CListeLangue* pcl) {
  if (pcl == nullptr) return;
  for (int i = nGetNbLangue() - 1; i >= 0; --i) {
    if (pcl->_nIndiceLangue(pclGetLangue(i)->eGetLangue()) < 0) bEnleveLangueParIndice(i);
  }
}

void CTStringPL::Synchronise_TrieLangue(const CListeLangue* pcl) {
  if (pcl == nullptr) return;
  int nCible = 0;
  for (int i = 0; i < pcl->nGetNbLangue(); ++i) {
    const int k = _nIndiceLangue(pcl->eGetLangue(i));
    if (k < 0) continue;
    if (k != nCible) m_tabLangue.Deplace(k, nCible);
    ++nCible;
  }
}

void CTStringPL::Synchronise(const CListeLangue* pcl, const wchar_t* psz) {
  Synchronise_EnleveLangue(pcl);
  Synchronise_AjouteLangue(pcl, psz);
  Synchronise_TrieLangue(pcl);
}

// ---------------------------------------------------------------------------
// Comparisons

bool CTStringPL::bEgal(const CTStringPL& cl, unsigned int nFlags) const {
  if (nGetNbLangue() != cl.nGetNbLangue()) return false;
  for (int i = 0; i < nGetNbLangue(); ++i) {
    const CTStringML* pcl = pclGetLangue(i);
    const int j = cl._nIndiceLangue(pcl->eGetLangue());
    if (j < 0 || STR_nCompareW(pcl->pszGet(), cl.pclGetLangue(j)->pszGet(), nFlags) != 0) return false;
  }
  return true;
}

bool CTStringPL::operator==(const CTStringPL& cl) const {
  if (nGetNbLangue() != cl.nGetNbLangue()) return false;
  for (int i = 0; i < nGetNbLangue(); ++i) {
    const CTStringML* pcl = pclGetLangue(i);
    const int j = cl._nIndiceLangue(pcl->eGetLangue());
    if (j < 0 || std::wcscmp(pcl->pszGet(), cl.pclGetLangue(j)->pszGet()) != 0) return false;
  }
  return true;
}

bool CTStringPL::bTouteLangueEgale(unsigned int nFlags) const {
  for (int i = 1; i < nGetNbLangue(); ++i) {
    if (STR_nCompareW(pclGetLangue(i)->pszGet(), pclGetLangue(0)->pszGet(), nFlags) != 0) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Complete-string form

void CTStringPL::GetChaineComplete(CTString& cl) const { __ConstruitChaine(cl); }

void CTStringPL::__ConstruitChaine(CTString& cl) const {
  CTString clResultat;
  bool bPremier = true;
  for (int i = 0; i < nGetNbLangue(); ++i) {
    const CTStringML* pcl = pclGetLangue(i);
    if (pcl->clTexte().bEstVide()) continue;
    if (!bPremier) clResultat.Add(kSEPARATEUR);
    clResultat.AddPrintf(L"%03d%s", static_cast<int>(pcl->eGetLangue()), pcl->pszGet());
    bPremier = false;
  }
  cl.Transfert(clResultat);
}

// Fields cut at "|" (an empty text has none; a trailing "|" ends with an
// empty field); each gives its first three characters as the language and
// the rest as the text. No lookup: a language given twice gets two entries.
void CTStringPL::__InitParChaine(const wchar_t* psz) {
  if (psz == nullptr || psz[0] == 0) return;
  const wchar_t* p = psz;
  bool bPremier = true;
  for (;;) {
    const wchar_t* q = std::wcschr(p, kSEPARATEUR[0]);
    const std::size_t nChamp = q != nullptr ? static_cast<std::size_t>(q - p) : std::wcslen(p);
    wchar_t szNumero[4] = {};
    const std::size_t nNumero = nChamp < 3 ? nChamp : 3;
    std::wmemcpy(szNumero, p, nNumero);
    int nLangue = 0;
    if (std::swscanf(szNumero, L"%d", &nLangue) != 1) nLangue = LANGUE_AUCUNE;
    const eLANGUE e = static_cast<eLANGUE>(nLangue);
    const CTString clTexte(p + nNumero, static_cast<long>(nChamp - nNumero));
    __Ajoute(__AllocLangue(clTexte, e));
    if (bPremier) m_eLangueEnCours = e;
    bPremier = false;
    if (q == nullptr) break;
    p = q + 1;
  }
}

// ---------------------------------------------------------------------------
// Serialised form

u32 CTStringPL::dwGetTailleSerialise() const {
  u32 n = 8;
  for (int i = 0; i < nGetNbLangue(); ++i) n += 4 * static_cast<u32>(pclGetLangue(i)->clTexte().nTaille()) + 8;
  return n;
}

bool CTStringPL::bSerialise(CVJBuffer& cl, CVJBuffer::EModeTString eMode) const {
  try {
    cl << static_cast<u32>(m_eLangueEnCours) << static_cast<u32>(nGetNbLangue());
    for (int i = 0; i < nGetNbLangue(); ++i) {
      const CTStringML* pcl = pclGetLangue(i);
      cl << static_cast<u32>(pcl->eGetLangue());
      const unsigned int nCodePage = dwGetCodePageFromCharset(CListeLangue::s_nLangueToCharSet(pcl->eGetLangue()));
      cl.SaveString(pcl->pszGet(), eMode, static_cast<int>(nCodePage));
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool CTStringPL::bDeserialise(CVJBuffer& cl, IVM* piVM, IProjet* /*piProjet*/, CVJBuffer::EModeTString eMode) {
  return bDeserialise(cl, piVM, eMode);
}

bool CTStringPL::bDeserialise(CVJBuffer& cl, IVM* piVM, CVJBuffer::EModeTString eMode) {
  try {
    __VideChaine();
    u32 nLangueEnCours = 0;
    u32 nNombre = 0;
    cl >> nLangueEnCours >> nNombre;
    m_eLangueEnCours = static_cast<eLANGUE>(nLangueEnCours);
    // Room for the entries the bytes can hold (a language and at least one
    // byte of text each), not for any count a damaged buffer states.
    const u64 nPossible = cl.dwGetReste() / 5;
    m_tabLangue.xAlloueMemoire(static_cast<int>(nNombre < nPossible ? nNombre : nPossible));
    for (u32 i = 0; i < nNombre; ++i) {
      u32 nLangue = 0;
      cl >> nLangue;
      const eLANGUE e = static_cast<eLANGUE>(nLangue);
      std::unique_ptr<CTStringML> pcl(__AllocLangue(e));
      unsigned int nCodePage = 0;
      if (piVM != nullptr) {
        IInfoLangue* piInfo = piVM->vpiGetInfoLangueOuNull(e, 0);
        if (piInfo == nullptr) return false;
        nCodePage = dwGetCodePageFromCharset(piInfo->nGetAlphabet());
        piInfo->Release();
      } else {
        nCodePage = dwGetCodePageFromCharset(CListeLangue::s_nLangueToCharSet(e));
      }
      // A string the buffer refuses (cut short, malformed) is a damaged text.
      if (pcl == nullptr) {
        if (!cl.bSeekString(eMode)) return false;
        continue;
      }
      if (!cl.bReadString(pcl->clTexte(), eMode, nCodePage)) return false;
      __Ajoute(pcl.release());
    }
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace vj
