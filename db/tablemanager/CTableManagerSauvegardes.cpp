// The backups a database server makes and its scheduled tasks, driven
// through the table manager. A long request's progress travels by gauge id:
// the gauge is registered with the process's remote gauge manager for the
// length of the request, the server moving it through its calls back to
// the client; 0 sent means no gauge.
#include <cstring>
#include <optional>
#include <string>

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CCacheManager.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CKLTask.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CRemoteGaugeManager.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "include/IGaugeControl.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/CGaugeControl.h"

namespace vj {

namespace {

// Functions of the server.
constexpr u32 kTMSV_FONC_SAUVEGARDE = 78;
constexpr u32 kTMSV_FONC_TACHE = 79;
constexpr u32 kTMSV_FONC_PROGRESSION = 80;
constexpr u32 kTMSV_FONC_RESTAURE = 81;
constexpr u32 kTMSV_FONC_RESTAURE_EX = 87;
constexpr u32 kTMSV_FONC_TEXTES_LONGS = 88;
constexpr u32 kTMSV_FONC_TACHE_EX = 89;
constexpr u32 kTMSV_FONC_SUPPRIME_SAUVEGARDE = 90;
// On a server without this function or kTMSV_FONC_NOMBRE2, a backup is not refused: the matching
// value is simply sent as 0.
constexpr u32 kTMSV_FONC_NOMBRE1 = 92;
constexpr u32 kTMSV_FONC_RESTAURE_DIFF = 97;
constexpr u32 kTMSV_FONC_NOMBRE2 = 114;
// Demanded on top of the task function when a task's bHeureUTC is false; tasks with it set do not
// need it.
constexpr u32 kTMSV_FONC_OPTION2 = 116;

// A gauge registered for one request (none for a null gauge or without a
// manager: id 0), unregistered on every road.
class CTMSV_JaugeEnregistree {
 public:
  explicit CTMSV_JaugeEnregistree(IGaugeControl* pi) {
    // A null gauge or a missing manager leaves the id at 0, the value the requests send for "no
    // gauge".
    if (pi != nullptr && gpclCacheManager != nullptr) m_qwId = gpclCacheManager->qwGaugeRegister(pi);
  }
  ~CTMSV_JaugeEnregistree() {
    // The manager is not tested again: a non-zero id proves it existed at registration. It must
    // therefore outlive this object.
    if (m_qwId != 0) gpclCacheManager->GaugeUnregister(m_qwId);
  }
  // A copy would hold the same id and unregister it a second time.
  CTMSV_JaugeEnregistree(const CTMSV_JaugeEnregistree&) = delete;
  CTMSV_JaugeEnregistree& operator=(const CTMSV_JaugeEnregistree&) = delete;
  u64 qwGetId() const { return m_qwId; }

 private:
  u64 m_qwId = 0;
};

// A caller's restore gauge: moved to 0 and registered, then unregistered
// and moved to its maximum on every road.
class CTMSV_JaugeRestauration {
 public:
  explicit CTMSV_JaugeRestauration(IGaugeControl* pi) {
    if (pi == nullptr) return;
    // The reset comes before the registration, so it cannot overwrite progress that the server
    // reports later.
    pi->Move(0);
    m_oJauge.emplace(pi);
  }
  u64 qwGetId() const { return m_oJauge.has_value() ? m_oJauge->qwGetId() : 0; }

 private:
  // Left empty for a null gauge, so nothing is registered and nothing is moved at the end; qwGetId
  // then answers 0.
  std::optional<CAutoRemoteGaugeId> m_oJauge;
};

// The status of a reply whose part 0 begins with a u32: that value.
u32 TMSV_xPremier32(const CVJBuffer& clReponse) {
  u32 n = 0;
  // A reply too short to hold the value raises at place 200 instead of passing 0 off as an answer.
  if (!CQBClient::s_bLitPremier32(clReponse.pGetBuffer(), clReponse.dwGetSize(), &n))
    xThrowError(tmserveur::kSOURCE, 200, kQB_ERREUR_GPF);
  return n;
}

}  // namespace

// Sends the plainest request form able to carry the settings in use, then returns the number at
// the head of the server's reply. The settings are tested in two ways: the gauge and the
// procedures are demanded of the server, while the two numeric options fall back to 0.
u32 CTableManager::xHSauvegarde(const wchar_t* pszConnexion, const CBackupDesc& st) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_SAUVEGARDE, 165);
  // Only the forms of function 88 carry the procedures run before and after.
  const bool bTextesLongs = !st.sProcedureAvant.empty() || !st.sProcedureApres.empty();
  if (st.piJauge != nullptr) tmserveur::xExige(pclCnx, kTMSV_FONC_PROGRESSION, 170);
  if (bTextesLongs) tmserveur::xExige(pclCnx, kTMSV_FONC_TEXTES_LONGS, 170);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  // The fallback also weighs on the form chosen below. With a limit of 5 and a server lacking
  // function 92, nNombre1 is 0, and if nothing else is set the plain form goes out without the
  // limit and without an error.
  const u32 nNombre1 = pclClient->vbIsFoncSupported(kTMSV_FONC_NOMBRE1) ? st.nLimiteNombreSauvegarde : 0;
  const u32 nNombre2 = pclClient->vbIsFoncSupported(kTMSV_FONC_NOMBRE2) ? st.nCompression : 0;
  CQBClient::CChampsRequete clChamps(pclClient);
  // These four fields open all the forms; the branches below only append to them, so their order
  // is shared.
  clChamps.s(st.sSource.c_str()).s(st.sDestination.c_str()).s(st.sDescription.c_str()).n8(st.bAvecIndex ? 1 : 0);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  u32 dwStatut = 0;
  // A gauge alone is enough to leave the plain form, which has no field for its id.
  if (st.piJauge == nullptr && !bTextesLongs && nNombre1 == 0 && nNombre2 == 0) {
    clChamps.n32(0);
    dwStatut = pclClient->dwRequeteChamps(CQBClient::kREQUETE_SAUVEGARDE, clChamps, nullptr, &clReponse, &clErreur);
  } else {
    // Declared before clId so that it is destroyed after it: the id is unregistered while the
    // gauge it points to still exists. Without a caller's gauge this one is built on null and
    // never registered.
    CGaugeControlEx clJauge(st.piJauge, 0, 100, 1.0);
    const CTMSV_JaugeEnregistree clId(st.piJauge != nullptr ? &clJauge : nullptr);
    u32 nRequete = CQBClient::kREQUETE_SAUVEGARDE_EX;
    // Tested from the richest form down, because each form also carries the fields of the poorer
    // ones. With nNombre1 = 0 and nNombre2 = 2, EX4 is sent with two possibly empty procedures,
    // then 0, 0, 2 and the gauge id. Testing nNombre1 first would drop nNombre2 whenever both are
    // set.
    if (nNombre2 != 0 || nNombre1 != 0 || bTextesLongs) {
      clChamps.s(st.sProcedureAvant.c_str()).s(st.sProcedureApres.c_str()).n32(0);
      if (nNombre2 != 0) {
        clChamps.n32(nNombre1).n32(nNombre2);
        nRequete = CQBClient::kREQUETE_SAUVEGARDE_EX4;
      } else if (nNombre1 != 0) {
        clChamps.n32(nNombre1);
        nRequete = CQBClient::kREQUETE_SAUVEGARDE_EX3;
      } else {
        nRequete = CQBClient::kREQUETE_SAUVEGARDE_EX2;
      }
    } else {
      clChamps.n32(0);
    }
    // The gauge id closes all the extended forms, and is 0 when the caller gave no gauge.
    clChamps.n64(clId.qwGetId());
    dwStatut = pclClient->dwRequeteChamps(nRequete, clChamps, nullptr, &clReponse, &clErreur);
  }
  // Checked once the block above has ended, so the gauge is already unregistered if this raises.
  // The reply is read only after the check.
  tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
  return TMSV_xPremier32(clReponse);
}

// The result is set to null first, so a caller catching an error finds null there and not a stale
// pointer.
void CTableManager::xHInfoSauvegarde(wchar_t** ppszResultat, const wchar_t* pszConnexion, u32 nSauvegarde) {
  *ppszResultat = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CVJBuffer clReponse;
  tmserveur::xRequete32(pclCnx, kTMSV_FONC_SAUVEGARDE, 167, CQBClient::kREQUETE_INFO_SAUVEGARDE, nSauvegarde,
                        &clReponse);
  *ppszResultat = tmserveur::xpszTexte(pclCnx, clReponse);
}

// Needs only the basic backup function, unlike the deletion below, and expects no reply beyond the
// status.
void CTableManager::xHAnnuleSauvegarde(const wchar_t* pszConnexion, u32 nSauvegarde) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xRequete32(pclCnx, kTMSV_FONC_SAUVEGARDE, 166, CQBClient::kREQUETE_ANNULE_SAUVEGARDE, nSauvegarde,
                        nullptr);
}

void CTableManager::xHSupprimeSauvegarde(const wchar_t* pszConnexion, u32 nSauvegarde) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_SUPPRIME_SAUVEGARDE, 176);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(nSauvegarde).n32(1);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(
      pclClient->dwRequeteChamps(CQBClient::kREQUETE_SUPPRIME_SAUVEGARDE, clChamps, nullptr, nullptr, &clErreur),
      clErreur, pclCnx);
}

void CTableManager::xHRestaureSauvegarde(const wchar_t* pszConnexion, const wchar_t* pszTexte, u32 nNombre,
                                         IGaugeControl* piJauge) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_RESTAURE, 171);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  _CXErrorModule7 clErreur;
  u32 dwStatut = 0;
  {
    // The inner block bounds the gauge's life: it must stay registered during the request, and it
    // ends before the status is checked. The caller's gauge thus reaches its maximum even when the
    // restore failed, so a full gauge is no proof of success.
    const CTMSV_JaugeRestauration clJauge(piJauge);
    CQBClient::CChampsRequete clChamps(pclClient);
    clChamps.s(pszTexte).n32(nNombre).n32(0).n64(clJauge.qwGetId());
    dwStatut = pclClient->dwRequeteChamps(CQBClient::kREQUETE_RESTAURE, clChamps, nullptr, nullptr, &clErreur);
  }
  tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
}

// Follows the same path as xHRestaureSauvegarde, under its own server function and with two more
// texts.
void CTableManager::xHRestaureSauvegardeEtendu(const wchar_t* pszConnexion, const wchar_t* pszTexte, u32 nNombre,
                                               const wchar_t* pszTexte2, const wchar_t* pszTexte3,
                                               IGaugeControl* piJauge) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_RESTAURE_EX, 174);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  _CXErrorModule7 clErreur;
  u32 dwStatut = 0;
  {
    const CTMSV_JaugeRestauration clJauge(piJauge);
    CQBClient::CChampsRequete clChamps(pclClient);
    // The two added texts stand after the 0 and before the gauge id.
    clChamps.s(pszTexte).n32(nNombre).n32(0).s(pszTexte2).s(pszTexte3).n64(clJauge.qwGetId());
    dwStatut = pclClient->dwRequeteChamps(CQBClient::kREQUETE_RESTAURE_EX, clChamps, nullptr, nullptr, &clErreur);
  }
  tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
}

void CTableManager::xHRestaureSauvegardeDiff(const wchar_t* pszConnexion, const wchar_t* pszTexte, u32 nNombre,
                                             const wchar_t* pszTexte2, u32 nNombre2, IGaugeControl* piJauge) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_RESTAURE_DIFF, 179);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  _CXErrorModule7 clErreur;
  u32 dwStatut = 0;
  {
    const CTMSV_JaugeRestauration clJauge(piJauge);
    CQBClient::CChampsRequete clChamps(pclClient);
    // Here the second text and number come before the 0, whereas the extended form puts its added
    // texts after it. The two field lists are not interchangeable.
    clChamps.s(pszTexte).n32(nNombre).s(pszTexte2).n32(nNombre2).n32(0).n64(clJauge.qwGetId());
    dwStatut = pclClient->dwRequeteChamps(CQBClient::kREQUETE_RESTAURE_DIFF, clChamps, nullptr, nullptr, &clErreur);
  }
  tmserveur::xVerifie(dwStatut, clErreur, pclCnx);
}

// The task travels serialised as one part of the request body, and the number the server gives it
// is both stored in the task and returned. pclTache must not be null.
u32 CTableManager::xnHAjouteTache(const wchar_t* pszConnexion, CKLTask* pclTache) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_TACHE, 167);
  if (!pclTache->bHeureUTC) tmserveur::xExige(pclCnx, kTMSV_FONC_OPTION2, 167);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  const CQBClient::CPair clPair(pclClient);
  CCorpsClientServeur clParties;
  // The order of calls matters: start the serialisation, write into the part's buffer, close the
  // part, end the serialisation, and only then hand the body to the request.
  clParties.InitSerialisation();
  _CXErrorModule7 clObjet;
  if (!pclTache->SerializeB(clParties.pclGetBufferPourAjoutPartie(), &clPair, &clObjet)) {
    // A precise error left by the serialisation is raised as it is; only a failure without a code
    // becomes the general error at place 202.
    if (clObjet.nGetUserErrorCode() != 0) xThrowError(&clObjet, 0);  // a parameter's object the machine refused
    xThrowError(tmserveur::kSOURCE, 202, kQB_ERREUR_GPF);
  }
  clParties.bFinBufferPourAjoutPartie();
  clParties.bTermineSerialisation();
  // No fields are added: the body carries the whole task.
  const CQBClient::CChampsRequete clChamps(pclClient);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_AJOUTE_TACHE, clChamps, &clParties.clGetCorps(),
                                                 &clReponse, &clErreur),
                      clErreur, pclCnx);
  const u32 nTache = TMSV_xPremier32(clReponse);
  // Reached only after the server accepted and its reply was read, so a refused task keeps the
  // number it had.
  pclTache->SetNumero(nTache);
  return nTache;
}

// Serialises the task as xnHAjouteTache does, but demands kTMSV_FONC_TACHE_EX and leaves the
// caller's task untouched.
void CTableManager::xHModifieTache(const wchar_t* pszConnexion, u32 nTache, const CKLTask& clTache) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_TACHE_EX, 175);
  if (!clTache.bHeureUTC) tmserveur::xExige(pclCnx, kTMSV_FONC_OPTION2, 175);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  const CQBClient::CPair clPair(pclClient);
  CCorpsClientServeur clParties;
  clParties.InitSerialisation();
  _CXErrorModule7 clObjet;
  if (!clTache.SerializeB(clParties.pclGetBufferPourAjoutPartie(), &clPair, &clObjet)) {
    if (clObjet.nGetUserErrorCode() != 0) xThrowError(&clObjet, 0);  // a parameter's object the machine refused
    xThrowError(tmserveur::kSOURCE, 203, kQB_ERREUR_GPF);
  }
  clParties.bFinBufferPourAjoutPartie();
  clParties.bTermineSerialisation();
  CQBClient::CChampsRequete clChamps(pclClient);
  // The task to change is designated by nTache, sent as a field beside the body; clTache's own
  // number is not consulted here.
  clChamps.n32(nTache);
  _CXErrorModule7 clErreur;
  tmserveur::xVerifie(pclClient->dwRequeteChamps(CQBClient::kREQUETE_MODIFIE_TACHE, clChamps,
                                                 &clParties.clGetCorps(), nullptr, &clErreur),
                      clErreur, pclCnx);
}

void CTableManager::xHSupprimeTache(const wchar_t* pszConnexion, u32 nTache) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xRequete32(pclCnx, kTMSV_FONC_TACHE, 167, CQBClient::kREQUETE_SUPPRIME_TACHE, nTache, nullptr);
}

void CTableManager::xHListeTache(wchar_t** ppszResultat, const wchar_t* pszConnexion) {
  *ppszResultat = nullptr;
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_TACHE, 167);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  // The list request takes no argument, so the fields stay empty.
  const CQBClient::CChampsRequete clChamps(pclClient);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(
      pclClient->dwRequeteChamps(CQBClient::kREQUETE_LISTE_TACHE, clChamps, nullptr, &clReponse, &clErreur), clErreur,
      pclCnx);
  *ppszResultat = tmserveur::xpszTexte(pclCnx, clReponse);
}

// Fills the caller's task from part 0 of the reply. An unreadable part and a failed
// deserialisation both raise at place 201, so that place alone does not tell them apart.
void CTableManager::xHInfoTache(const wchar_t* pszConnexion, u32 nTache, CKLTask* pclTache) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  CVJBuffer clReponse;
  tmserveur::xRequete32(pclCnx, kTMSV_FONC_TACHE_EX, 177, CQBClient::kREQUETE_INFO_TACHE, nTache, &clReponse);
  CVJBuffer clPartie;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie))
    xThrowError(tmserveur::kSOURCE, 201, kQB_ERREUR_GPF);
  // The task is read from the buffer's current position, so it is put back to the start after the
  // part was written into it.
  clPartie.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const CQBClient::CPair clPair(tmserveur::xpclClient(pclCnx));
  // Without a context the task is deserialised with a null machine.
  IVM* piVM = m_pclContext != nullptr ? m_pclContext->piGetVM() : nullptr;
  if (!pclTache->DeserializeA(&clPartie, &clPair, piVM)) xThrowError(tmserveur::kSOURCE, 201, kQB_ERREUR_GPF);
}

// pnValeur serves both ways and must not be null: its value is sent, then replaced by the
// server's. Sending 1 and receiving 0 leaves 0 there and returns false. If the request raises, the
// caller's value is unchanged.
bool CTableManager::xbHActiveTache(const wchar_t* pszConnexion, u32 nTache, u32* pnValeur, u32 nFlag) {
  CNAQBConnection* pclCnx = xpclGetConnectionCS(pszConnexion);
  tmserveur::xExige(pclCnx, kTMSV_FONC_TACHE, 167);
  CQBClient* pclClient = tmserveur::xpclClient(pclCnx);
  CQBClient::CChampsRequete clChamps(pclClient);
  clChamps.n32(nTache).n32(*pnValeur).n32(nFlag);
  _CXErrorModule7 clErreur;
  CVJBuffer clReponse;
  tmserveur::xVerifie(
      pclClient->dwRequeteChamps(CQBClient::kREQUETE_ACTIVE_TACHE, clChamps, nullptr, &clReponse, &clErreur),
      clErreur, pclCnx);
  *pnValeur = TMSV_xPremier32(clReponse);
  return *pnValeur != 0;
}

}  // namespace vj
