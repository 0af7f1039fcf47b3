#include "java/jni/Natives.h"

#include "include/IQBContextExtended.h"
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

}  // namespace vj::natives
