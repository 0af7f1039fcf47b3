#include "java/jni/Natives.h"

#include "include/IQBContextExtended.h"
#include "java/loader/CQBLoad.h"
#include "java/module/ErrorDef11.h"

namespace vj::natives {

bool bCharge() {
  CVerrou11 clVerrou;
  return CQBLoad::gpclQBLoad != nullptr && CQBLoad::gpclQBLoad->piGetLibShop() != nullptr;
}

IQBContextExtended* piContexte(JNIEnv* env, jlong nContexte, bool bLevant) {
  auto* pi = static_cast<IQBContextExtended*>(CTableHandles::s_Get().pTrouve(nContexte, eGenreHandle::CONTEXTE));
  if (pi != nullptr) return pi;
  _CXErrorModule11 clErreur;
  CTableHandles::s_ErreurHandle(&clErreur, nContexte);
  AvecDerniereErreur([&](CXError* pclDerniere) {
    if (pclDerniere != nullptr) pclDerniere->Copy(clErreur);
    return 0;
  });
  if (bLevant) CJavaUtil::ThrowJNIVJQBException(env, &clErreur);
  return nullptr;
}

void Leve(JNIEnv* env, IQBContextExtended* piContexte) { CJavaUtil::ThrowJNIVJQBException(env, piContexte->pclGetError()); }

}  // namespace vj::natives
