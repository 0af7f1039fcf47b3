#include "vm/serialise/CSerialiseClasse.h"

#include <cwchar>

#include "include/STKLFonction.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CClasseDINO.h"
#include "vm/context/CContexteExecution.h"
#include "vm/types/CAttributCommun.h"

namespace vj {

namespace {

const CAttributCommun* pclAttribut(const CInfoMembre* pclMembre, unsigned int nGenre) {
  return pclMembre->clAttributs.pclCherche(static_cast<IAttributExtension::ETypeAttribut>(nGenre));
}

}  // namespace

CSerialiseClasse::CSerialiseClasse(CKLClass* pclClasse, u32 nNumero) : m_nNumero(nNumero), m_pclClasse(pclClasse) {
  CContexteExecution* pclContexte = pclClasse->vpclGetContexteExecution();
  const wchar_t* pszPrefixe = pclContexte != nullptr ? pclContexte->vpszGetNomLogiqueComplet() : nullptr;
  SetNom(pclClasse->clGetNom().pszGet(), pszPrefixe);
  const int nNbMembre = pclClasse->nGetNbMembre();
  m_clMembres.tabReel.resize(static_cast<std::size_t>(nNbMembre));
  for (int i = 0; i < nNbMembre; ++i) {
    CInfoMembre* pclMembre = pclClasse->pclGetMembreIndice(i);
    if (s_bSerialiseMembre(pclMembre, kMODE_TOUS)) m_clMembres.tabReel[static_cast<std::size_t>(i)].pclReel = pclMembre;
  }
  const int nNbBase = pclClasse->vnGetNbClasseBase();
  m_clBases.tabReel.resize(static_cast<std::size_t>(nNbBase));
  for (int i = 0; i < nNbBase; ++i) m_clBases.tabReel[static_cast<std::size_t>(i)].pclReel = pclClasse->vpclGetClasseBase(i);
}

CSerialiseClasse::CSerialiseClasse(CClasseDINOExec* pclClasse, u32 nNumero, int /*nLangue*/)
    : m_nNumero(nNumero), m_pclClasseDINO(pclClasse) {
  SetNomComplet(pclClasse->vpszGetNom());
  __ConstruitElementsDINO(pclClasse);
}

void CSerialiseClasse::__ConstruitElementsDINO(CClasseDINOExec* pclClasse) {
  const STKLOClasse* pst = pclClasse->pstGetClasse();
  const int nProprietes = pst != nullptr && pst->ptabPropriete != nullptr ? static_cast<int>(pst->nNbPropriete) : 0;
  const int nAccesseurs = pst != nullptr && pst->ptabAccesseur != nullptr ? static_cast<int>(pst->nNbAccesseur) : 0;
  m_clProprietes.tabReel.assign(static_cast<std::size_t>(nProprietes), {});
  for (int i = 0; i < nProprietes; ++i) {
    m_clProprietes.tabReel[static_cast<std::size_t>(i)].pclReel = pclClasse->pclGetProprieteSerialisee(i);
  }
  m_clAccesseurs.tabReel.assign(static_cast<std::size_t>(nAccesseurs), {});
  for (int i = 0; i < nAccesseurs; ++i) {
    m_clAccesseurs.tabReel[static_cast<std::size_t>(i)].pclReel = pclClasse->pclGetAccesseurSerialise(i);
  }
}

void CSerialiseClasse::SetNom(const wchar_t* pszNom, const wchar_t* pszPrefixe) {
  if (pszPrefixe != nullptr && pszPrefixe[0] != 0) {
    std::wstring s(pszPrefixe);
    s += L'.';
    s += pszNom != nullptr ? pszNom : L"";
    m_clNomComplet.Set(s.c_str());
  } else {
    m_clNomComplet.Set(pszNom != nullptr ? pszNom : L"");
  }
  __CalculeNomCourt();
}

void CSerialiseClasse::SetNomComplet(const wchar_t* pszNom) {
  m_clNomComplet.Set(pszNom != nullptr ? pszNom : L"");
  __CalculeNomCourt();
}

void CSerialiseClasse::__CalculeNomCourt() {
  const wchar_t* psz = m_clNomComplet.pszGet();
  const wchar_t* pszPoint = std::wcsrchr(psz, L'.');
  m_nDebutNomCourt = pszPoint != nullptr ? static_cast<std::size_t>(pszPoint + 1 - psz) : 0;
}

bool CSerialiseClasse::s_bAttributXML(const CInfoMembre* pclMembre) {
  return pclMembre != nullptr && pclAttribut(pclMembre, kATTRIBUT_XML) != nullptr;
}

bool CSerialiseClasse::s_bSerialiseMembre(const CInfoMembre* pclMembre, unsigned int nMode) {
  if (pclMembre == nullptr || pclMembre->bGlobal()) return false;
  if (const CAttributCommun* pcl = pclAttribut(pclMembre, kATTRIBUT_SERIALISATION)) {
    if ((pcl->vnGetTypeValeur() & 0xFF) == 1 && pcl->vnGetValeur() == 0) return false;
  }
  if (nMode == kMODE_TOUS) return true;
  const bool bXML = s_bAttributXML(pclMembre);
  return (nMode & 1) != 0 ? bXML : !bXML;
}

void CSerialiseClasse::LieClasse(CKLClass* pclClasse) {
  if (bLiee() || pclClasse == nullptr) return;
  const int nNbMembre = pclClasse->nGetNbMembre();
  m_clMembres.tabReel.assign(static_cast<std::size_t>(nNbMembre), {});
  for (int i = 0; i < nNbMembre; ++i) {
    CInfoMembre* pclMembre = pclClasse->pclGetMembreIndice(i);
    if (!s_bSerialiseMembre(pclMembre, kMODE_TOUS)) continue;
    auto& st = m_clMembres.tabReel[static_cast<std::size_t>(i)];
    st.pclReel = pclMembre;
    for (int j = 0; j < m_clMembres.tabFlux.nGetNombre(); ++j) {
      if (std::wcscmp(m_clMembres.tabFlux[j].clNom.pszGet(), pclMembre->clNomStandard.pszGet()) == 0) {
        st.nIndiceFlux = j;
        break;
      }
    }
  }
  const int nNbBase = pclClasse->vnGetNbClasseBase();
  m_clBases.tabReel.assign(static_cast<std::size_t>(nNbBase), {});
  for (int i = 0; i < nNbBase; ++i) {
    auto& st = m_clBases.tabReel[static_cast<std::size_t>(i)];
    st.pclReel = pclClasse->vpclGetClasseBase(i);
    if (st.pclReel == nullptr) continue;
    for (int j = 0; j < m_clBases.tabFlux.nGetNombre(); ++j) {
      if (std::wcscmp(m_clBases.tabFlux[j].clNom.pszGet(), st.pclReel->clGetNom().pszGet()) == 0) {
        st.nIndiceFlux = j;
        break;
      }
    }
  }
  m_pclClasse = pclClasse;
}

void CSerialiseClasse::LieClasseDINO(CClasseDINOExec* pclClasse) {
  if (bLiee() || pclClasse == nullptr) return;
  // By position: a property added at the end reads an older stream, one
  // inserted in the middle shifts the positions.
  __ConstruitElementsDINO(pclClasse);
  for (int i = 0; i < m_clProprietes.nGetNbReel(); ++i) {
    auto& st = m_clProprietes.tabReel[static_cast<std::size_t>(i)];
    if (st.pclReel != nullptr && i < m_clProprietes.tabFlux.nGetNombre()) st.nIndiceFlux = i;
  }
  for (int i = 0; i < m_clAccesseurs.nGetNbReel(); ++i) {
    auto& st = m_clAccesseurs.tabReel[static_cast<std::size_t>(i)];
    if (st.pclReel != nullptr && i < m_clAccesseurs.tabFlux.nGetNombre()) st.nIndiceFlux = i;
  }
  m_pclClasseDINO = pclClasse;
}

}  // namespace vj
