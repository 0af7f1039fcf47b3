#include "java/jni/CJavaFichier.h"

#include "include/IQBContextExtended.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemData.h"
#include "include/IQBItemDescription.h"
#include "java/jni/CJavaUtil.h"
#include "java/jni/CTableHandles.h"
#include "java/jni/Natives.h"

namespace vj {

void CJavaHandle::Release() {
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// ---- file handles

CJavaFichier::CJavaFichier(JNIEnv* env, jlong nContexte, jstring jsNom) : m_nContexte(nContexte) {
  if (jsNom != nullptr) CJavaUtil::ConversionChaine(env, &m_sNom, jsNom);
}

CJavaFichier::~CJavaFichier() {
  if (m_piDescription != nullptr) m_piDescription->nExternalRelease();
}

IQBDataSourceDescription* CJavaFichier::piGetDescription(JNIEnv* env) {
  {
    std::lock_guard<std::mutex> cl(m_mutex);
    if (m_piDescription != nullptr) return m_piDescription;
  }
  // The engine is asked without the handle's lock: it may call into Java,
  // which may use the handle.
  const natives::CContexteTenu pi(env, m_nContexte, true);
  if (!pi) return nullptr;
  IQBDataSourceDescription* piDescription = pi->piExternalGetDataSourceDescription(m_sNom.pszGet());
  if (piDescription == nullptr) {
    natives::Leve(env, pi.pi());
    return nullptr;
  }
  std::lock_guard<std::mutex> cl(m_mutex);
  if (m_piDescription == nullptr) {
    m_piDescription = piDescription;
  } else {
    piDescription->nExternalRelease();
  }
  return m_piDescription;
}

void CJavaFichier::SetErreur(const CXError& clErreur) {
  std::lock_guard<std::mutex> cl(m_mutex);
  m_clErreur.Copy(clErreur);
}

void CJavaFichier::LibereMoteur() {
  std::lock_guard<std::mutex> cl(m_mutex);
  if (m_piDescription != nullptr) m_piDescription->nExternalRelease();
  m_piDescription = nullptr;
}

// ---- item handles

CJavaRubrique::CJavaRubrique(const wchar_t* pszNom, jlong nContexte, jlong nFichier, IQBItemDescription* piDescription)
    : m_nContexte(nContexte), m_nFichier(nFichier), m_piDescription(piDescription) {
  if (pszNom != nullptr) m_sNom.nAffecteConversion(pszNom, -1);
}

CJavaRubrique::~CJavaRubrique() {
  if (m_piDescription != nullptr) m_piDescription->nExternalRelease();
  if (m_piDonnees != nullptr) m_piDonnees->nExternalRelease();
}


IQBItemData* CJavaRubrique::piGetItemData(JNIEnv* env) {
  {
    // The cached item data while the engine says it is still available.
    IQBItemData* piAncienne = nullptr;
    {
      std::lock_guard<std::mutex> cl(m_mutex);
      if (m_piDonnees != nullptr && m_piDonnees->bStillAvailable()) {
        m_piDonnees->ExternalAddRef();
        return m_piDonnees;
      }
      piAncienne = m_piDonnees;
      m_piDonnees = nullptr;
    }
    if (piAncienne != nullptr) piAncienne->nExternalRelease();
  }
  // An item is looked up by its file's name: without a live file handle
  // there is nothing to look it up in.
  auto* pclFichier =
      static_cast<CJavaFichier*>(m_nFichier != 0 ? natives::pclTrouveTenu(m_nFichier, eGenreHandle::FICHIER) : nullptr);
  if (pclFichier == nullptr) {
    natives::ErreurHandle(env, m_nFichier, true);
    return nullptr;
  }
  IQBItemData* piDonnees = nullptr;
  {
    // Asked without the handle's lock: the engine may call into Java.
    const natives::CContexteTenu pi(env, m_nContexte, true);
    if (pi) {
      piDonnees = pi->piExternalGetItemData(pclFichier->pszGetNom(), m_sNom.pszGet());
      if (piDonnees == nullptr) natives::Leve(env, pi.pi());
    }
  }
  pclFichier->Release();
  if (piDonnees == nullptr) return nullptr;
  // The caller's reference, and the cache's (another thread's fetch kept
  // if it came first).
  piDonnees->ExternalAddRef();
  IQBItemData* piEnTrop = nullptr;
  {
    std::lock_guard<std::mutex> cl(m_mutex);
    if (m_piDonnees == nullptr) {
      m_piDonnees = piDonnees;
    } else {
      piEnTrop = piDonnees;
    }
  }
  if (piEnTrop != nullptr) piEnTrop->nExternalRelease();
  return piDonnees;
}

IQBItemDescription* CJavaRubrique::piGetItemDesc(JNIEnv* env) {
  {
    std::lock_guard<std::mutex> cl(m_mutex);
    if (m_piDescription != nullptr) return m_piDescription;
  }
  IQBItemData* piDonnees = piGetItemData(env);
  if (piDonnees == nullptr) return nullptr;
  piDonnees->nExternalRelease();
  // The item data gives its description through the engine's inner face,
  // whose reference cannot be given back from here: the description comes
  // from the file's, by the item's name.
  auto* pclFichier = static_cast<CJavaFichier*>(natives::pclTrouveTenu(m_nFichier, eGenreHandle::FICHIER));
  if (pclFichier == nullptr) {
    natives::ErreurHandle(env, m_nFichier, true);
    return nullptr;
  }
  IQBItemDescription* piDescription = nullptr;
  if (IQBDataSourceDescription* piSource = pclFichier->piGetDescription(env)) {
    piDescription = piSource->piGetItem(m_sNom.pszGet());
    if (piDescription == nullptr) {
      const natives::CContexteTenu pi(env, m_nContexte, true);
      if (pi) natives::Leve(env, pi.pi());
    }
  }
  pclFichier->Release();
  if (piDescription == nullptr) return nullptr;
  std::lock_guard<std::mutex> cl(m_mutex);
  if (m_piDescription != nullptr) {
    piDescription->nExternalRelease();
  } else {
    m_piDescription = piDescription;
  }
  return m_piDescription;
}

void CJavaRubrique::LibereMoteur() {
  std::lock_guard<std::mutex> cl(m_mutex);
  if (m_piDescription != nullptr) m_piDescription->nExternalRelease();
  if (m_piDonnees != nullptr) m_piDonnees->nExternalRelease();
  m_piDonnees = nullptr;
  m_piDescription = nullptr;
}

// ---- connection handles

CJavaConnexion::CJavaConnexion(JNIEnv* env, jlong nContexte, jstring jsNom) : m_nContexte(nContexte) {
  CJavaUtil::ConversionChaine(env, &m_strNom, jsNom);
}

}  // namespace vj
