// CCollecteurTopo: the topology collector. It appends records of what the
// application touches into a shared-memory zone that a collecting process
// on the same machine creates and reads; the application never creates the
// zone. Records are written only while initialised (Init found the zone and
// the signal); no operation reports an error: a missing, inactive, newer,
// full or damaged zone only means that nothing is written (a full zone
// counts the record as dropped).
//
// Zone layout (little-endian):
//   0    u32 offset of the slot area from the start of the zone
//   4    u32 zone version: records only when 4 or less
//   8    u32 active flag: records only when not 0
//   12   u32 capacity (slots)
//   16   u32 slot size in bytes
//   20   u32 slots used (the next slot to write)
//   24   u32 records dropped (every slot used)
//   28   UTF-8 URL of the collecting server, at most 254 bytes; byte 282 is
//        forced to 0 before it is read
// Slot i: zone + slot offset + i × slot size; every slot is checked to lie
// wholly inside the mapped zone before anything is written into it.
// A record (8-bit text in the slot, zero-filled first): "4" CR LF, the
// application name CR LF, the login CR LF, the UTC date and time as 17
// digits CR LF, the type in decimal CR LF, the body, the version text and
// a 0 byte. Resource body: the resource text CR LF, the context text CR LF.
// Error body (type 29): u32 length of what follows, u8 level, u8 handled
// flag, u32 user error, caption\0, u16 line, object\0, user message\0,
// function\0, module\0, module version\0, u32 system code, system
// message\0, debug message\0 (texts UTF-8; CR LF in the three messages
// becomes the byte 0x04).
//
// The zone on this platform is the machine's shared-memory zone
// (CVJSharedMemory): a System V segment whose key comes from the zone name
// (its first character is the project id, the rest names an existing file).
// It is used only when it belongs to the user of the process and no one
// else may read or write it; its size is the segment's. The zone mutex is a
// real lock between processes: the named semaphore set of the mutex name
// (CVJSemProccess, value 1 when free, maximum 1), taken with the system's
// undo so that a holder that dies releases it, and waited for at most
// kATTENTE_VERROU ms (the record is then abandoned); the collecting process
// takes the same set to read. The signal is the named signal (CVJSignal,
// automatic reset), set once per record written.
//
// Threads: any thread may add records; each is written under the zone lock
// (which also serialises the threads of this process).
#pragma once

#include <mutex>
#include <string>

#include "include/ICollecteurTopo.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "vm/utilities/CVJIPC.h"

namespace vj {

namespace zonecollecte {
constexpr u32 kOFFSET_SLOTS = 0;
constexpr u32 kOFFSET_VERSION = 4;
constexpr u32 kOFFSET_ACTIF = 8;
constexpr u32 kOFFSET_CAPACITE = 12;
constexpr u32 kOFFSET_TAILLE_SLOT = 16;
constexpr u32 kOFFSET_UTILISES = 20;
constexpr u32 kOFFSET_PERDUS = 24;
constexpr u32 kOFFSET_URL = 28;
constexpr u32 kOFFSET_FIN_URL = 282;
constexpr u32 kTAILLE_ENTETE = 283;
constexpr u32 kVERSION_MAX = 4;
// Types accepted for resources (bits over the types 0 to 31).
constexpr u32 kMASQUE_TYPES = 0xDC9F01F8u;
}  // namespace zonecollecte

class CCollecteurTopo final : public ICollecteurTopo {
 public:
  static constexpr const wchar_t* kNOM_ZONE = L"Global\\VJCOLLECT_ZONE_MEM";
  static constexpr const wchar_t* kNOM_MUTEX = L"Global\\VJCOLLECT_MUTEX_ZM_2";
  static constexpr const wchar_t* kNOM_SIGNAL = L"Global\\VJCOLLECT_SIGNAL";

  // How long a record waits for the zone mutex, in ms.
  static constexpr unsigned int kATTENTE_VERROU = 2000;

  // The names of the zone, the signal and the zone mutex (tests give their
  // own).
  explicit CCollecteurTopo(const wchar_t* pszZone = kNOM_ZONE, const wchar_t* pszSignal = kNOM_SIGNAL,
                           const wchar_t* pszMutex = kNOM_MUTEX);
  CCollecteurTopo(const CCollecteurTopo&) = delete;
  CCollecteurTopo& operator=(const CCollecteurTopo&) = delete;
  ~CCollecteurTopo();

  // ---- ICollecteurTopo.
  void vAjouteRessource(IInfoCtxCollecteur* piContexte, int nType, const wchar_t* pszTexte) override;
  void vAjouteRessourceExecParam(IInfoCtxCollecteur* piContexte, int nType, const STGetExecParam& st) override;
  void vAjouteRessourceW(IInfoCtxCollecteur* piContexte, int nType, const wchar_t* pszTexte) override;
  void vAjouteRessourceAU(IInfoCtxCollecteur* piContexte, int nType, const STManipAUB* pst) override;
  u32 vdwVersion() override { return 2; }
  void vAjouteErreur(const CXError* pclErreur, bool bTraite) override;
  bool bGetServerURL(CXYString<wchar_t>* pstrURL) override;
  void vAjouteUtiliseComposant(IInfoCtxCollecteur* piContexte, const wchar_t* pszNom, const wchar_t* pszTexte) override;
  void vAjouteRessourceA(IInfoCtxCollecteur* piContexte, int nType, const char* pszTexte) override;

  // When enabled: opens the zone, the zone mutex and the signal (undoing
  // everything on any failure), sets the application name and the login, and writes the start
  // record (type 30, empty resource, no context).
  void Init(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3);
  void InitAKP(const wchar_t* pszNom2, const wchar_t* pszNom3);
  // A non-empty text becomes the version text; else the version of the
  // running module's version block, when it can be read.
  void InitVersion(const wchar_t* pszVersion);
  void Term();
  // Other names for the zone, the signal and the zone mutex; only while
  // not initialised (tests give their own to the main machine's collector).
  void SetNoms(const wchar_t* pszZone, const wchar_t* pszSignal, const wchar_t* pszMutex);

  // One record and what it carries (texts in UTF-8).
  struct STRecord {
    int nType = 0;
    std::string sApplication, sLogin, sDate, sVersion;
    bool bErreur = false;
    std::string sRessource, sContexte;   // resource record
    const CXError* pclErreur = nullptr;  // error record
    bool bTraite = false;
  };
  // The writing of one record into a zone of nTaille bytes, its header read
  // there (the caller holds the zone lock): 1 written, 2 counted as dropped
  // (every slot used), 0 nothing changed (a zone too small, newer or
  // inactive, a slot outside the zone, a record that does not fit).
  static int s_nEcritRecord(u8* pZone, std::size_t nTaille, const STRecord& st);

  bool bInitialise() const { return m_bInitialise; }
  void SetActif(bool b) { m_bActif = b; }
  // The conversions of a URI into a file or directory path: not served
  // (false, the path untouched).
  static bool __bURIVersFichier(const wchar_t* /*pszURI*/, CTString& /*strChemin*/) { return false; }
  static bool __bURIVersRepertoire(const wchar_t* /*pszURI*/, CTString& /*strChemin*/) { return false; }

 private:
  bool __bOuvre();
  void __Ferme();
  void __SetNomApplication(const wchar_t* pszNom1, const wchar_t* pszNom2, const wchar_t* pszNom3);
  // Writes one record with its body (resource texts or error fields).
  void __EcritRecord(STRecord& st);
  bool __bPrendVerrou();
  void __RendVerrou();

  bool m_bActif = true;
  bool m_bInitialise = false;
  std::wstring m_sNomZone, m_sNomSignal, m_sNomMutex;
  CVJSharedMemory m_clZone;
  CVJSemProccess m_clMutex;        // the zone mutex
  CVJSignal m_clSignal;
  std::mutex m_clMutexLocal;       // the threads of this process, before the zone lock
  std::string m_sApplication, m_sLogin, m_sVersion;  // UTF-8
};

}  // namespace vj
