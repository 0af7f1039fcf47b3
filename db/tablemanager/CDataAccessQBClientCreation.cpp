// A server table created from the client, with the links the analysis
// gives it: the creation requests and the link block (its layout in
// CDataAccessQBClient.h), which also answers the server when it asks for
// the links of a table.
#include <cwchar>
#include <string>
#include <vector>

#include "db/access/CDataAccessParameters.h"
#include "db/analysis/CAnalysis.h"
#include "db/analysis/CVJDInfoFichier.h"
#include "db/analysis/CVJDInfoLiaison.h"
#include "db/clientserver/CCacheClient.h"
#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/connection/CNAQBConnection.h"
#include "db/connection/CNAQBConnectionDescription.h"
#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "db/tablemanager/CDataAccessQBClient.h"
#include "db/tablemanager/CTableManager.h"
#include "db/tablemanager/TMRequetesServeur.h"
#include "db/tables/CTableDesc.h"
#include "util/buffers/CVJBuffer.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// First number of the errors raised here; the second is a point that tells one throw site from
// another, so a new throw needs a point of its own.
constexpr unsigned int kDAQBC_SOURCE = 95;
// Names of files compared without case or accents.
constexpr int kDAQBC_COMPARAISON = 3;
// The allocation flag's option of a creation that opens.
constexpr u32 kDAQBC_ALLOCATION = 0x1000000;

// Being noreturn, it lets the callers use the tested pointer right after the check.
[[noreturn]] void DAQBC_xInvalide(unsigned int nPoint) { xThrowError(kDAQBC_SOURCE, nPoint, kQB_ERREUR_GPF); }

const wchar_t* DAQBC_psz(const wchar_t* psz) { return psz != nullptr ? psz : L""; }

// The description's release on every path.
struct CDAQBCDescription {
  // Holds the one reference the lookup hands over. Callers read through it and never release it
  // themselves, so a throw between lookup and use leaks nothing.
  CNAQBConnectionDescription* pcl = nullptr;
  ~CDAQBCDescription() {
    if (pcl != nullptr) pcl->dwRelease();
  }
};

}  // namespace

// Appends two strings to the link's buffer: the name of the table at the other end, then the
// database of its connection. It throws after the first string is written when that table has no
// server connection or sits on another server, so the caller must pass a buffer it can discard.
void CDataAccessQBClient::__SerialiseOtherEndLink(CContext* pclContexte, const CNAQBConnection* pclConnexion,
                                                  const wchar_t* pszAutre, const wchar_t* pszLien,
                                                  const IFoncSupported* piPair, CVJBuffer* pcl) {
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, pszAutre);
  CDAQBCDescription clDesc;
  clDesc.pcl = pclContexte->pclGetTableManager()->xpclGetNAQBConnectionDescription(pszAutre);
  if (clDesc.pcl == nullptr || clDesc.pcl->eGetProvider() != CNAQBConnectionDescription::kPROVIDER_SERVEUR)
    xThrowError(kDAQBC_SOURCE, 9, kERREUR_LIEN_HORS_SERVEUR, DAQBC_psz(pszLien));
  const CNAQBConnectionDescription* pclPropre = pclConnexion != nullptr ? pclConnexion->pclGetDescription() : nullptr;
  // The same description object needs no comparison; two different ones must still agree that they
  // reach the same server.
  if (clDesc.pcl != pclPropre && !clDesc.pcl->bUseSameServerQBCS(nullptr, pclPropre))
    xThrowError(kDAQBC_SOURCE, 10, kERREUR_LIEN_AUTRE_SERVEUR, DAQBC_psz(pszLien));
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, clDesc.pcl->pszGetConnectionDataBase());
}

// Adds a header part, then one part for each link kept. A header holding only 0 means that links
// were not asked for, which differs from a leading 1 with a count of zero: links asked for, none
// found.
void CDataAccessQBClient::SerialiseLinkForHCreation(CContext* pclContexte, const CNAQBConnection* pclConnexion,
                                                    const wchar_t* pszTable, bool bLiens,
                                                    CCorpsClientServeur* pclCorps) {
  // This part stays open while the links are collected below, so each way out has to close it.
  CVJBuffer* pcl = pclCorps->pclGetBufferPourAjoutPartie();
  if (!bLiens) {
    *pcl << u8{0};
    pclCorps->bFinBufferPourAjoutPartie();
    return;
  }
  CTableManager* pclTM = pclContexte != nullptr ? pclContexte->pclGetTableManager() : nullptr;
  CAnalysis* pclAnalyse = pclTM != nullptr ? pclTM->pclGetAnalysis() : nullptr;
  CVJDInfoFichier* pclFichier = nullptr;
  // The analysis is searched by original name, and the ends of the links are compared with that
  // same name further down, so a renamed table still finds its links.
  const wchar_t* pszOriginal = pclTM != nullptr ? pclTM->pszGetOriginalName(pszTable) : pszTable;
  // Past this test the context is known to be non-null, since the analysis was reached through it;
  // the link writer relies on that.
  if (pclAnalyse == nullptr || !pclAnalyse->xbGetInfoFichier(pszOriginal, &pclFichier) || pclFichier == nullptr) {
    *pcl << u8{1} << u32{0};
    pclCorps->bFinBufferPourAjoutPartie();
    return;
  }
  const CQBClient* pclClient = pclConnexion != nullptr ? pclConnexion->pclGetClient() : nullptr;
  const CQBClient::CPair clPair(pclClient);
  const IFoncSupported* piPair = pclClient != nullptr ? &clPair : nullptr;
  try {
    // Every part is made before any is added: a link that cannot be
    // written leaves the body as it was.
    std::vector<std::vector<u8>> tabLiens;
    // The links have to be loaded before they are counted.
    pclFichier->xLoadLiaisonFichier();
    const u16 nLiens = pclFichier->nGetNbLiaison();
    for (u16 i = 0; i < nLiens; ++i) {
      CVJDInfoLiaison clLien(pclAnalyse);
      if (!pclFichier->xbGetInfoLiaison(i, &clLien)) continue;
      // Skipped links leave no trace in the body. The header's count therefore comes from the
      // parts built, not from nLiens: with 3 links of which one is skipped here, it says 2 and two
      // parts follow.
      if (clLien.nGetContrainte() == kLIEN_NON_TRANSMIS) continue;
      // Tells which end of the link this table is, and so which name to send as the other end. For
      // a link from A to B, creating A gives 1 and sends B, creating B gives 0 and sends A. A
      // table linked to itself counts as the source.
      const bool bPremier = STR_nCompareW(DAQBC_psz(clLien.pszGetFicSource()), DAQBC_psz(pszOriginal),
                                          kDAQBC_COMPARAISON) == 0;
      CVJBuffer cl;
      cl << static_cast<u8>(bPremier ? 1 : 0);
      __SerialiseOtherEndLink(pclContexte, pclConnexion,
                              bPremier ? clLien.pszGetFicRelie() : clLien.pszGetFicSource(), clLien.pszGetNom(), piPair,
                              &cl);
      CSerialiseClientServeur::SetSimpleString(piPair, &cl, clLien.pszGetNom());
      CSerialiseClientServeur::SetSimpleString(piPair, &cl, clLien.pszGetRubSource());
      CSerialiseClientServeur::SetSimpleString(piPair, &cl, clLien.pszGetRubRelie());
      // The four cardinalities take two bytes each, and the constraint keeps only its low byte.
      cl << static_cast<u16>(clLien.eGetCardMinSource()) << static_cast<u16>(clLien.eGetCardMaxSource())
         << static_cast<u16>(clLien.eGetCardMinRelie()) << static_cast<u16>(clLien.eGetCardMaxRelie())
         << static_cast<u8>(clLien.nGetContrainte() & 0xFF);
      // The bytes are copied because the buffer dies with this turn of the loop.
      tabLiens.emplace_back(cl.pGetBuffer(), cl.pGetBuffer() + cl.dwGetSize());
    }
    *pcl << u8{1} << static_cast<u16>(tabLiens.size());
    pclCorps->bFinBufferPourAjoutPartie();
    for (const std::vector<u8>& tab : tabLiens) {
      CVJBuffer* p = pclCorps->pclGetBufferPourAjoutPartie();
      if (!tab.empty()) p->Set(tab.data(), static_cast<unsigned long>(tab.size()));
      pclCorps->bFinBufferPourAjoutPartie();
    }
  } catch (...) {
    // The file information obtained from the analysis is released here on failure and after the
    // try block on success.
    pclFichier->Release();
    pclCorps->bFinBufferPourAjoutPartie();
    throw;
  }
  pclFichier->Release();
}

// Passes when there is no description or when its replication kind is kREPLICATION_SERVEUR; any
// other kind throws a user error carrying the table's name.
void CDataAccessQBClient::__xVerifieReplication() const {
  const CTableDesc* pclDesc = pclGetTableDesc();
  if (pclDesc == nullptr || pclDesc->eGetReplicat() == kREPLICATION_SERVEUR) return;
  _CXErrorModule7 cl;
  cl.SetUserError(&gstMyModuleInfo7, kERREUR_REPLICATION, pszGetName());
  QBAddReferenceIE(&cl, kDAQBC_SOURCE, 14);
  throw cl;
}

// Creates the file through one of four requests. An access that already has a server number sends
// that number and the links; otherwise the whole description goes too and the reply is read as
// that of an opening. The state of the access is updated only after the reply was accepted, as a
// failure leaves by exception.
void CDataAccessQBClient::__xCree(const CCreateParameters& st, bool bSiInexistant) {
  if (m_pclConnexionServeur == nullptr) DAQBC_xInvalide(190);
  CQBClient* pclClient = tmserveur::xpclClient(m_pclConnexionServeur, 191);
  CContext* pclContexte = vpclGetContext();
  {
    // Held to the end of this block; the page cache is invalidated after it is released.
    const CSection cs(this);
    // The new password must be stored before the password is read and the parameters are
    // serialised below.
    if (st.pszPassword != nullptr && pclGetParameters() != nullptr)
      pclGetParameters()->xSetPassword(st.pszPassword, true, true);
    __ReinitDataAccess(true);
    // An unconditional creation replaces the file, so positions held in it lose their meaning. A
    // conditional one may find the file already there and leaves them alone.
    if (!bSiInexistant && pclContexte != nullptr) pclContexte->pclGetTableManager()->SetAllDataAccessPositionToEndehors(this);
    const CQBClient::CPair clPair(pclClient);
    const u32 nMasque = s_dwMasqueAcces(st.eAccess);
    const wchar_t* pszPassword = vpszGetPassword();
    CCorpsClientServeur clCorps;
    clCorps.InitSerialisation();
    // Read once, before the request: it decides the fields, the request number and the way the
    // reply is read, and these must agree.
    const bool bOuvert = m_nIdServeur != 0;
    CQBClient::CChampsRequete cl(pclClient);
    if (bOuvert) {
      SerialiseLinkForHCreation(pclContexte, m_pclConnexionServeur, pszGetName(), true, &clCorps);
      cl.n32(m_nIdServeur).n32(nMasque).s(DAQBC_psz(pszPassword)).n32(static_cast<u32>(st.nOptions));
    } else {
      CTableDesc* pclDesc = pclGetTableDesc();
      if (pclDesc == nullptr) DAQBC_xInvalide(192);
      // Done before serialising, so that the description sent carries the identifiers.
      pclDesc->EnsureAllItemHaveGUID();
      CVJBuffer* p = clCorps.pclGetBufferPourAjoutPartie();
      // Without parameters the part is still opened and closed, empty, which keeps the description
      // second and the links after it.
      if (pclGetParameters() != nullptr) (void)pclGetParameters()->bSerializeCS(p, &clPair, 0);
      clCorps.bFinBufferPourAjoutPartie();
      p = clCorps.pclGetBufferPourAjoutPartie();
      _CXErrorModule7 clErreurDesc;
      const bool bDesc = pclDesc->bSerializeCS(p, &clPair, 0, &clErreurDesc);
      clCorps.bFinBufferPourAjoutPartie();
      // The part is closed before the result is tested. A user error explains the failure better,
      // so it goes first; without one, the general error is raised.
      if (!bDesc) {
        if (clErreurDesc.nGetUserErrorCode() != 0) throw clErreurDesc;
        DAQBC_xInvalide(193);
      }
      SerialiseLinkForHCreation(pclContexte, m_pclConnexionServeur, pszGetName(), true, &clCorps);
      // Options 0x2 with a non-zero allocation are sent as 0x1000002.
      const u32 nOptions = static_cast<u32>(st.nOptions) | (m_nAllocation != 0 ? kDAQBC_ALLOCATION : 0);
      cl.n32(nGetIdContexteServeur()).n32(nMasque).s(pszGetName()).s(DAQBC_psz(pszPassword)).n32(nOptions);
      if (bSiInexistant) {
        CDAQBCDescription clCnx;
        if (pclContexte != nullptr)
          clCnx.pcl = pclContexte->pclGetTableManager()->xpclGetNAQBConnectionDescription(pszGetName());
        // The field is sent even when no connection is found, as an empty string, so the number of
        // fields does not vary.
        cl.s(clCnx.pcl != nullptr ? DAQBC_psz(clCnx.pcl->pszGetName()) : L"");
      }
    }
    clCorps.bTermineSerialisation();
    const u32 nRequete = bOuvert ? (bSiInexistant ? kREQUETE_CREATION_SI_INEXISTANT_ACCES : kREQUETE_CREATION_ACCES)
                                 : (bSiInexistant ? kREQUETE_CREATION_SI_INEXISTANT : kREQUETE_CREATION);
    CVJBuffer clReponse;
    _CXErrorModule7 clErreur;
    const u32 nStatus = pclClient->dwRequeteChamps(nRequete, cl, &clCorps.clGetCorps(), &clReponse, &clErreur);
    if (bOuvert) {
      __xVerifieStatut(nStatus, clErreur);
      xDeserializeCacheEnreg(clReponse);
      if (bSiInexistant && pclClient->vbIsFoncSupported(kFONC_OUVERTURE_DESCRIPTION)) {
        std::vector<CVJBuffer> tabParties;
        if (!s_bLitParties(clReponse.pGetBuffer(), clReponse.dwGetSize(), &tabParties)) DAQBC_xInvalide(194);
        // The description, when the server sends one, is the second part of the reply; with fewer
        // parts the present description stays.
        if (tabParties.size() > 1) {
          tabParties[1].Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
          CObjetLu clLu = CSerialiseClientServeur::pclDeserializeObjectCS(&tabParties[1], &clPair, m_nFlagsObjets, nullptr);
          if (CTableDesc* pclDesc = clLu.pclGetTableDesc()) __xAdopteDescription(pclDesc);
        }
      }
      if (!bSiInexistant) {
        // The new file's Unicode items described for the creation take the
        // context's language.
        if (CTableDesc* pclDesc = pclGetTableDesc(); pclDesc != nullptr && pclContexte != nullptr)
          pclDesc->UpdateUnicodeLanguage(pclContexte->sGetCreateLocale().c_str());
        // The records were built for the former description, so they are rebuilt once it is final.
        __RenouvelleRecords();
      }
    } else {
      // The status goes along with the reply instead of being checked first. The flag says whether
      // this server describes the table in its reply, a capability that differs between the two
      // kinds of creation.
      xDeserializeInit(clReponse, nStatus,
                       pclClient->vbIsFoncSupported(bSiInexistant ? kFONC_OUVERTURE_DESCRIPTION : kFONC_OUVERTURE_DECRITE),
                       &clErreur);
    }
    m_eModeOuverture = st.eAccess;
    __CountUser();
    __AddRep();
  }
  // A new file: nothing cached of the former one holds (pages are filed
  // under their access's table name).
  if (!bSiInexistant) {
    // Both names are cleared because pages may be filed under the key or under this access's own
    // name.
    CCacheClient::InvalidatePageOfTable(m_sCle.c_str());
    CCacheClient::InvalidatePageOfTable(pszGetName());
  }
}

void CDataAccessQBClient::__RenouvelleRecords() {
  SetCurrentRecord(nullptr);
  SetOriginalRecord(nullptr);
  if (m_pclTravail != nullptr) {
    m_pclTravail->dwRelease();
    // Cleared at once, so the released record cannot be used while the records are made again.
    m_pclTravail = nullptr;
  }
  __AssureRecords();
}

// Unlike xHCreation, this keeps the other accesses' positions and the cached pages.
void CDataAccessQBClient::xHCreationSiInexistant(const CCreateParameters& st) { __xCree(st, true); }

void CDataAccessQBClient::xHCreation(const CCreateParameters& st, const wchar_t* /*pszReplication*/) {
  __xCree(st, false);
}

}  // namespace vj
