#include "java/jni/Natives.h"

#include "include/IQBContextExtended.h"
#include "include/IQBItemData.h"
#include "java/jni/CJavaFichier.h"
#include "java/loader/CQBLoad.h"
#include "java/module/ErrorDef11.h"

namespace vj::natives {

bool bCharge() {
  CVerrou11 clVerrou;
  return CQBLoad::gpclQBLoad != nullptr && CQBLoad::gpclQBLoad->piGetLibShop() != nullptr;
}

namespace {

void TiensContexte(void* p) { static_cast<IQBContextExtended*>(p)->ExternalAddRef(); }

}  // namespace

CContexteTenu::CContexteTenu(JNIEnv* env, jlong nContexte, bool bLevant)
    : m_pi(static_cast<IQBContextExtended*>(
          CTableHandles::s_Get().pTrouveTenu(nContexte, eGenreHandle::CONTEXTE, &TiensContexte))) {
  if (m_pi != nullptr) return;
  _CXErrorModule11 clErreur;
  CTableHandles::s_ErreurHandle(&clErreur, nContexte);
  AvecDerniereErreur([&](CXError* pclDerniere) {
    if (pclDerniere != nullptr) pclDerniere->Copy(clErreur);
    return 0;
  });
  if (bLevant) CJavaUtil::ThrowJNIVJQBException(env, &clErreur);
}

CContexteTenu::~CContexteTenu() {
  if (m_pi != nullptr) m_pi->Release();
}

void Leve(JNIEnv* env, IQBContextExtended* piContexte) { CJavaUtil::ThrowJNIVJQBException(env, piContexte->pclGetError()); }


namespace {

void TiensHandle(void* p) { static_cast<CJavaHandle*>(p)->AddRef(); }

}  // namespace

CJavaHandle* pclTrouveTenu(jlong n, eGenreHandle e) {
  return static_cast<CJavaHandle*>(CTableHandles::s_Get().pTrouveTenu(n, e, &TiensHandle));
}

CNoms::CNoms(std::initializer_list<STArgHandle> tab) {
  int i = 0;
  for (const STArgHandle& st : tab) {
    const int n = i++;
    const bool bConnexion = st.e == eArgHandle::CONNEXION_VIDE || st.e == eArgHandle::CONNEXION_NULL ||
                            st.e == eArgHandle::CONNEXION_QB7;
    if (st.e != eArgHandle::CONNEXION && (st.n == 0 || (bConnexion && st.n == -1))) {
      m_apsz[n] = st.e == eArgHandle::CONNEXION_VIDE ? L""
                  : st.e == eArgHandle::CONNEXION_QB7 ? kCONNEXION_LOCALE
                                                      : nullptr;
      continue;
    }
    CJavaHandle* pcl = nullptr;
    switch (st.e) {
      case eArgHandle::FICHIER:
        pcl = pclTrouveTenu(st.n, eGenreHandle::FICHIER);
        break;
      case eArgHandle::NOM:
        for (const eGenreHandle e : {eGenreHandle::RUBRIQUE, eGenreHandle::FICHIER, eGenreHandle::CONNEXION}) {
          if ((pcl = pclTrouveTenu(st.n, e)) != nullptr) break;
        }
        break;
      case eArgHandle::CONNEXION_VIDE:
      case eArgHandle::CONNEXION_NULL:
      case eArgHandle::CONNEXION_QB7:
      case eArgHandle::CONNEXION:
        pcl = pclTrouveTenu(st.n, eGenreHandle::CONNEXION);
        break;
    }
    if (pcl == nullptr) {
      if (m_bValides) m_nMauvais = st.n;
      m_bValides = false;
      continue;
    }
    m_apcl[n] = pcl;
    m_apsz[n] = pcl->pszGetNom();
  }
}

CNoms::~CNoms() {
  for (CJavaHandle* pcl : m_apcl) {
    if (pcl != nullptr) pcl->Release();
  }
}

void ErreurHandle(JNIEnv* env, jlong nHandle, bool bLevant) {
  _CXErrorModule11 clErreur;
  CTableHandles::s_ErreurHandle(&clErreur, nHandle);
  AvecDerniereErreur([&](CXError* pclDerniere) {
    if (pclDerniere != nullptr) pclDerniere->Copy(clErreur);
    return 0;
  });
  if (bLevant) CJavaUtil::ThrowJNIVJQBException(env, &clErreur);
}

bool bSansErreur(IQBContextExtended* pi) {
  const CXError* pcl = pi->pclGetError();
  return pcl == nullptr || pcl->eGetErrorLevel() == CXError::ERRORLEVEL_NONE;
}

CRubriqueTenue::CRubriqueTenue(JNIEnv* env, jlong nRubrique, bool bDonnees) : m_bDonnees(bDonnees) {
  m_pcl = static_cast<CJavaRubrique*>(nRubrique != 0 ? pclTrouveTenu(nRubrique, eGenreHandle::RUBRIQUE) : nullptr);
  if (m_pcl == nullptr) {
    ErreurHandle(env, nRubrique, true);
    return;
  }
  if (bDonnees) m_piDonnees = m_pcl->piGetItemData(env);
}

CRubriqueTenue::~CRubriqueTenue() {
  if (m_piDonnees != nullptr) m_piDonnees->nExternalRelease();
  if (m_pcl != nullptr) m_pcl->Release();
}

void CRubriqueTenue::Leve(JNIEnv* env) {
  if (m_pcl != nullptr) {
    if (auto* pclFichier = static_cast<CJavaFichier*>(pclTrouveTenu(m_pcl->nGetFichier(), eGenreHandle::FICHIER))) {
      pclFichier->SetErreur(m_clErreur);
      pclFichier->Release();
    }
  }
  CJavaUtil::ThrowJNIVJQBException(env, &m_clErreur);
}

}  // namespace vj::natives
