// The operations of the engine context whose functions are not built yet.
// Each fails the same way: the context error becomes 72326 (an internal
// error of the engine) and the answer is the failure of its kind. An
// operation leaves this file, and the block of CContext.h that declares
// these, when its function is built.
#include "db/context/CContext.h"
#include "db/module/ErreursQB.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Works on the error object alone and throws nothing, so callers need no try. What the object held
// before is replaced, and the false answer is left to each caller.
void CtxAVenir_Refuse(CXError& clErreur) {
  clErreur.RAZ();
  // The same code and debug message as in __CtxCatchAll, but the error is written directly,
  // without the translation for the user that follows there.
  clErreur.SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
  clErreur.AddDebugMessageNoFormat(kQB_INTERNAL_ERROR);
}

}  // namespace





bool CContext::bChangeReplicationPath(const wchar_t*, const wchar_t*) {
  // Written straight into the context error, outside bOperation: the catch routines do not run, so
  // there is no retry and no assistance.
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bSetTypeOfReplicat(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// The number is not written, not even with 0, and the description is not read. The caller must
// test the answer before using its variable.
bool CContext::bHSauvegarde(unsigned int*, const wchar_t*, CBackupDesc*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHAnnuleSauvegarde(const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// The text pointer keeps the value it had on entry: there is no new text to free after this call.
bool CContext::bHInfoSauvegarde(wchar_t**, const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// The gauge is not called, so a caller showing progress sees no step before the false answer.
bool CContext::bHRestaureSauvegarde(const wchar_t*, const wchar_t*, unsigned int, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHRestaureSauvegardeEtendu(const wchar_t*, const wchar_t*, unsigned int, const wchar_t*, const wchar_t*,
                                          IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimeSauvegarde(const wchar_t*, unsigned int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// The description stays the caller's, neither changed nor kept.
bool CContext::bHModifieOptimisationPlanifiee(const wchar_t*, COptimisationPlanifiee*, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimeOptimisationPlanifiee(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// No array is created and the pointer is not set to null. A caller that releases the array
// afterwards must have initialised it.
bool CContext::bHListeOptimisationPlanifiee(IKLTableau**, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHModifieSauvegardePlanifiee(const wchar_t*, CBackupDesc*, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimeSauvegardePlanifiee(const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHListeSauvegardePlanifiee(IKLTableau**, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// Both backup numbers are ignored, so an invalid pair gives the same error as a valid one.
bool CContext::bHRestaureSauvegardeDiff(const wchar_t*, const wchar_t*, unsigned int, const wchar_t*, unsigned int,
                                        IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecuteSauvegardePlanifiee(const wchar_t*, int, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterDemarre(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterArrete(const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// False says that there is no state to read, not that the cluster is stopped.
bool CContext::bHClusterEtat(unsigned int*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterInfoNoeud(wchar_t**, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterAjouteNoeud(const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterSupprimeNoeud(const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterIgnoreSynchro(const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// Neither the text nor the value is touched, whichever way the parameter was meant to travel.
bool CContext::bHClusterParametre(wchar_t**, const wchar_t*, const wchar_t*, unsigned int, const CAny*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHSupprimePlanification(const wchar_t*, CMatViewPlanificationDINO*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHModifiePlanification(const wchar_t*, CMatViewPlanificationDINO*, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// The three overloads differ only in the pointer type of the last parameter, so a bare nullptr
// there is ambiguous to the compiler and needs a cast to the wanted type.
bool CContext::bHExecutePlanification(const wchar_t*, CKLTask*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecutePlanification(const wchar_t*, COptimisationPlanifiee*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHExecutePlanification(const wchar_t*, CMatViewPlanificationDINO*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// As with the other lists, the receiving pointer is left as it was.
bool CContext::bHListePlanification(IKLTableau**, const wchar_t*, int) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHCreateViewServer(const wchar_t*, const wchar_t*, bool, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHDropViewServer(const wchar_t*, const wchar_t*, bool, bool, bool) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// Neither the text nor the flag is written; both keep the caller's values.
bool CContext::bHInfoViewServer(const wchar_t*, const wchar_t*, wchar_t**, bool*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterInfoSynchronisation(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

bool CContext::bHClusterInfoErreurSynchronisation(wchar_t**, const wchar_t*, const wchar_t*, const wchar_t*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}

// The database is not looked up, so a wrong name is not told apart from a good one.
bool CContext::bHDuplicateDatabase(const wchar_t*, const wchar_t*, IGaugeControl*) {
  CtxAVenir_Refuse(m_clErreur);
  return false;
}
}  // namespace vj
