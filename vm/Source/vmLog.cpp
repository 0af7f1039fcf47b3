// The execution log records of treatments and elements: one record when a
// treatment starts and one when it ends (two each when the run crosses
// execution contexts), one when an element first takes part in the log and
// one when it ends. The records' layout is FormatLog.h's; the log writer is
// the global client context of the machine's element context, whose event
// counter numbers the events and whose execution log receives the records,
// each written while the writer is held (another thread may stop the log).
#include <sys/time.h>

#include <mutex>

#include "util/strings/CKLBIN.h"
#include "util/strings/StrBlock.h"
#include "util/strings/CXYString.h"
#include <type_traits>
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/components/CInfoAnalyseAppel.h"
#include "vm/context/CContexteElement.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CContexteGlobalClient.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/startup/CLogExecution.h"
#include "vm/startup/CThread.h"
#include "vm/startup/FormatLog.h"
#include "vm/variables/CInstanceElement.h"

namespace vj {

namespace {

// Written alone, with no value bytes after it, when an object slot cannot be turned into a plain
// value.
constexpr u16 kTYPE_NON_EMPILABLE = 52;  // an object that gave no value
constexpr int kLONGUEUR_MAX_TEXTE = 1024;
constexpr int kLONGUEUR_TEXTE_COUPE = 1027;  // the 1024 units and "..."

void Ajoute(CKLBIN& cl, const void* p, int n) { cl.nConcat(static_cast<const unsigned char*>(p), n); }
// Writes the raw bytes of v in the machine's own byte order. Callers name T explicitly because it
// fixes the field width: AjouteEntier<u16> of the int 1027 writes 2 bytes, where a deduced type
// would write 4.
template <typename T>
void AjouteEntier(CKLBIN& cl, T v) {
  Ajoute(cl, &v, sizeof v);
}

// A string slot: u16 length in units, the units (cut at 1024 and "...").
template <typename TUnite>
void AjouteTexte(CKLBIN& cl, const void* pTexte) {
  // The block header holds the length in bytes, so it is divided by the unit size. A null text
  // counts as length zero and gives a slot holding just the u16 0.
  const int nOctets = pTexte != nullptr ? static_cast<int>(strblock::Header(pTexte)->nLength) : 0;
  const int nUnites = nOctets / static_cast<int>(sizeof(TUnite));
  // Exactly 1024 units still go out whole. A text of 1500 u32 units (6000 bytes) writes the length
  // 1027, then 4096 bytes of text, then three dots of 4 bytes each, so the announced length
  // matches what follows.
  if (nUnites > kLONGUEUR_MAX_TEXTE) {
    AjouteEntier<u16>(cl, kLONGUEUR_TEXTE_COUPE);
    Ajoute(cl, pTexte, kLONGUEUR_MAX_TEXTE * static_cast<int>(sizeof(TUnite)));
    const TUnite tabPoints[3] = {'.', '.', '.'};
    Ajoute(cl, tabPoints, sizeof tabPoints);
  } else {
    AjouteEntier<u16>(cl, static_cast<u16>(nUnites));
    Ajoute(cl, pTexte, nUnites * static_cast<int>(sizeof(TUnite)));
  }
}

// Null when the machine has no element context or that context has no client context; each caller
// must test for it before using the writer.
CContexteGlobalClient* pclEcrivain(const CContexteElement* pclContexte) {
  return pclContexte != nullptr ? pclContexte->m_pclContexteGlobalClient : nullptr;
}

// Runs f(writer) while no other thread can stop and destroy the writer
// (the log holder's lock); false, without running it, when no log runs.
template <typename F>
bool bAvecLog(CContexteGlobalClient* pclEcrit, F&& f) {
  using TF = std::remove_reference_t<F>;
  // The captureless lambda converts to a plain function pointer, and the address of f travels
  // beside it as void*. f can therefore capture the caller's locals by reference.
  return pclEcrit->vbAvecLogExecution([](CLogExecution* pclLog, void* pv) { (*static_cast<TF*>(pv))(pclLog); },
                                      &f);
}

}  // namespace

// Appends one stack slot as a u16 type code followed by its value. An object is first asked to
// push its value on a temporary slot, and that slot is then written by a second call of this
// method.
void CVM::RempliNiveauPileLog(CKLBIN& clBin, const CSLevel* pclNiveau) {
  if (pclNiveau->wGetType() == CSLevel::kTYPE_OBJET) {
    // An object gives its value through a temporary slot.
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pclNiveau->pGetPointeur());
    CSLevel clTemporaire;
    _CXErrorModule0 clErreur;
    // A temporary that is itself an object is refused here, so the recursion below goes one level
    // deep at most.
    if (pclObjet == nullptr || !pclObjet->vbEmpile(&clTemporaire, this, &clErreur, 0) ||
        clTemporaire.wGetType() == CSLevel::kTYPE_OBJET) {
      // The refusal path must purge too: the object may have filled the temporary with a value the
      // slot owns before it was rejected.
      if (pclObjet != nullptr && clTemporaire.bProprietaire()) clTemporaire.Purge(this);
      AjouteEntier<u16>(clBin, kTYPE_NON_EMPILABLE);
      return;
    }
    RempliNiveauPileLog(clBin, &clTemporaire);
    if (clTemporaire.bProprietaire()) clTemporaire.Purge(this);
    return;
  }
  const u16 wType = pclNiveau->wGetTypeMasque();
  AjouteEntier<u16>(clBin, wType);
  const unsigned char* pby = pclNiveau->pbyGetValeur();
  // The type code decides how many bytes follow: 4, 1, 2 or 8 for the fixed sizes, a length and
  // units for 19 (1-byte units) and 16 (4-byte units). For other types the code stands alone.
  switch (wType) {
    case 1: case 4: case 8: case 11:
      Ajoute(clBin, pby, 4);
      break;
    case 2: case 6:
      Ajoute(clBin, pby, 1);
      break;
    case 3: case 7:
      Ajoute(clBin, pby, 2);
      break;
    case 5: case 9: case 12:
      Ajoute(clBin, pby, 8);
      break;
    case 19:
      AjouteTexte<char>(clBin, pclNiveau->pGetPointeur());
      break;
    case 16:
      AjouteTexte<u32>(clBin, pclNiveau->pGetPointeur());
      break;
    default:
      break;
  }
}

template <typename T>
int CVM::__s_nConcatDSTR(CKLBIN& clBin, const CXYString<T>* pclTexte) {
  // Uses the same codes as the string cases of RempliNiveauPileLog, 16 for wide and 19 for narrow,
  // so a string logged this way has the same layout as one taken from the stack. A null pclTexte
  // gives an empty string.
  AjouteEntier<u16>(clBin, std::is_same_v<T, wchar_t> ? 16 : 19);
  using TUnite = std::conditional_t<std::is_same_v<T, wchar_t>, u32, char>;
  AjouteTexte<TUnite>(clBin, pclTexte != nullptr ? pclTexte->pszGet() : nullptr);
  return 0;
}
// The template's body is in this source file, so these two instantiations are what callers
// elsewhere link against; another character type would need its own line.
template int CVM::__s_nConcatDSTR<char>(CKLBIN&, const CXYString<char>*);
template int CVM::__s_nConcatDSTR<wchar_t>(CKLBIN&, const CXYString<wchar_t>*);

// pclSommet is the slot just after the last parameter and is not written itself. With 3 parameters
// the loop writes pclSommet - 3, - 2, then - 1, the deepest slot first.
void CVM::RemplitParametreLog(CKLBIN& clBin, const CSLevel* pclSommet, int nNbParametre) {
  if (nNbParametre < 0) nNbParametre = 0;
  // Only the slots the stack holds.
  const int nDisponible = static_cast<int>(pclSommet - m_pclDebutPile);
  if (nNbParametre > nDisponible) nNbParametre = nDisponible;
  // The count is stored in one byte. Of 300 parameters, the loop would start at pclSommet - 255,
  // dropping the 45 deepest.
  if (nNbParametre > 255) nNbParametre = 255;
  AjouteEntier<u8>(clBin, static_cast<u8>(nNbParametre));
  for (int i = nNbParametre; i > 0; --i) RempliNiveauPileLog(clBin, pclSommet - i);
}

u16 CVM::__wGetThreadLog() const {
  return m_pclThread != nullptr ? static_cast<u16>(m_pclThread->nGetLogID()) : 0;
}

int CVM::__nGetLigneAppelante() {
  // The frame of the newest saved local context, else the calling
  // machine's current frame.
  CCodeExec* pclFrame = nullptr;
  const auto* pst = static_cast<const STContexteLocalVM*>(m_pSauveContexteLocal);
  if (pst != nullptr) pclFrame = pst->m_pclCodeExec;
  if (pclFrame == nullptr && m_pclVMAppelante != nullptr && m_pclVMAppelante != this) {
    pclFrame = m_pclVMAppelante->m_pclCodeExec;
  }
  // No caller frame was found, for instance when the treatment was not started from other code of
  // this machine or of a calling one.
  if (pclFrame == nullptr) return formatlog::kLIGNE_INCONNUE;
  // The debug information is loaded before the frame is asked for its line.
  pclFrame->vLoadDebugInfo();
  return pclFrame->vnGetLigneCourante(true);
}

// Numbers the start of a treatment, writes its records and leaves in pclInfo what
// __ApresExecutionTraitement needs: the previous event, the event numbers, the start time, the
// return slot and the calling context.
void CVM::__AvantExecutionTraitement(CInfoAnalyseAppel* pclInfo, CContexteExecution* pclContexte) {
  // 1.
  pclInfo->m_nTypeEvenementSauve = m_nTypeEvenementLog;
  pclInfo->m_nNumEvenementSauve = m_nNumEvenementLog;
  // 2.
  if (!pclInfo->bActif()) return;
  CContexteGlobalClient* pclEcrit = pclEcrivain(m_pclContexteElement);
  CContexteExecution* pclMonContexte = pclGetContexteExecution();
  if (pclEcrit == nullptr || pclMonContexte == nullptr) return;
  if (m_pclCodeExec != nullptr) m_pclCodeExec->vLoadDebugInfo();
  const int nLigne = __nGetLigneAppelante();
  // 3.
  {
    // The inner block frees the mutex before the rest of the method runs. It is not recursive, and
    // the same mutex is taken again at the end to detach pclInfo.
    std::lock_guard<std::mutex> clVerrou(pclEcrit->clGetMutexLog());
    pclEcrit->clGetListeAnalyse().AjouteFin(pclInfo);
  }
  pclInfo->m_nEvenement = pclEcrit->nNouvelEvenementLog();
  // From here the treatment is the machine's current log event, until __ApresExecutionTraitement
  // puts the saved one back.
  m_nNumEvenementLog = pclInfo->m_nEvenement;
  m_nTypeEvenementLog = kEVENEMENT_LOG_TRAITEMENT;
  // 4. (the records themselves are written at 7, under the holder's lock)
  CCodeTraitement* pclTraitement = m_pclCodeExec != nullptr ? m_pclCodeExec->m_pclTraitement : nullptr;
  // 5.
  CKLBIN clParametres;
  // Every bit of the mask must be set. Otherwise the parameters stay empty and the return slot is
  // not recorded, so the end record carries an empty result.
  if ((pclInfo->nGetFlags() & CInfoAnalyseAppel::kFLAGS_PARAMETRES) == CInfoAnalyseAppel::kFLAGS_PARAMETRES) {
    const int n = m_pclCodeExec != nullptr ? m_pclCodeExec->nGetNbParametrePasse() : 0;
    RemplitParametreLog(clParametres, m_pclSommetPile - 1, n);
    pclInfo->m_pclValeurRetour = m_pclValeurRetour;
  }
  // 6.
  timeval tv{};
  gettimeofday(&tv, nullptr);
  // The start time must be stored before st is filled, since qwDebutMillisecondes reads it back
  // from pclInfo.
  pclInfo->m_nDebutSecondes = tv.tv_sec;
  pclInfo->m_nDebutMicrosecondes = tv.tv_usec;
  // 7.
  formatlog::STAppelTraitement st;
  st.qwIdTraitement = m_pclCodeExec != nullptr ? m_pclCodeExec->vqwGetIdObjet() : 0;
  st.nNumeroTraitement = m_pclCodeExec != nullptr ? m_pclCodeExec->vdwGetIdCode() : 0;
  st.qwDebut = pclInfo->qwDebutMillisecondes();
  st.nLigne = static_cast<u16>(nLigne);
  // Points to the local buffer, so st must not be kept after this method returns.
  st.pclParametres = &clParametres;
  st.nInstance = m_pclInstanceElement != nullptr ? m_pclInstanceElement->nGetLogID() : 0;
  st.nStatut = static_cast<u8>(m_nRaisonExecutionLog);
  const u16 nThread = __wGetThreadLog();
  const u16 nLID = pclMonContexte->vwGetLogID();
  // Contexts are compared by their log number, not by address.
  const bool bAutreContexte = pclContexte != nullptr && pclContexte->vwGetLogID() != nLID;
  if (bAutreContexte) {
    pclInfo->m_pclContexteAppelant = pclContexte;
    // A crossing takes two events, linked both ways. If the numbers are 41 and 42, the caller's
    // record carries 41 then 42 and the called side's 42 then 41, while 42 becomes the machine's
    // current event.
    pclInfo->m_nEvenement2 = pclEcrit->nNouvelEvenementLog();
    m_nNumEvenementLog = pclInfo->m_nEvenement2;
  }
  // The treatment's record, the element's, then the call's, in that order.
  bAvecLog(pclEcrit, [&](CLogExecution* pclLog) {
    if (pclTraitement != nullptr) pclLog->AjouteTraitement(pclTraitement, pclMonContexte);
    // LogElement goes through bAvecLog again while this function is running, so the log holder
    // must accept a second entry from the same thread.
    if (m_pclInstanceElement != nullptr) LogElement(m_pclInstanceElement, m_pclInstanceElement->vnGetLogDesc());
    if (bAutreContexte) {
      CKLBIN clAppel;
      formatlog::AppelTraitementContexte(clAppel, &pclContexte->vclGetEncrypteur(), pclContexte->vwGetLogID(), nThread,
                                         pclInfo->m_nEvenement, pclInfo->m_nEvenement2, nLID, st);
      pclLog->Ecrit(clAppel);
      CKLBIN clAppele;
      formatlog::AppelTraitementAppele(clAppele, &pclMonContexte->vclGetEncrypteur(), nLID, nThread,
                                       pclInfo->m_nEvenement2, pclInfo->m_nEvenement, st);
      pclLog->Ecrit(clAppele);
    } else {
      CKLBIN clAppel;
      formatlog::AppelTraitement(clAppel, &pclMonContexte->vclGetEncrypteur(), nLID, nThread, pclInfo->m_nEvenement,
                                 st);
      pclLog->Ecrit(clAppel);
    }
  });
  // 8.
  m_nRaisonExecutionLog = 0;
  // pclInfo leaves the shared list under the mutex that guarded its insertion.
  std::lock_guard<std::mutex> clVerrou(pclEcrit->clGetMutexLog());
  pclInfo->Detache();
}

void CVM::__ApresExecutionTraitement(CInfoAnalyseAppel* pclInfo) {
  // 1.
  m_nTypeEvenementLog = pclInfo->m_nTypeEvenementSauve;
  m_nNumEvenementLog = pclInfo->m_nNumEvenementSauve;
  // 2.
  if (!pclInfo->bActif() || pclInfo->m_nEvenement == 0) return;
  CContexteGlobalClient* pclEcrit = pclEcrivain(m_pclContexteElement);
  CContexteExecution* pclMonContexte = pclGetContexteExecution();
  if (pclEcrit == nullptr || pclMonContexte == nullptr) return;
  // 3.
  CKLBIN clResultat;
  if (pclInfo->m_pclValeurRetour != nullptr) RempliNiveauPileLog(clResultat, pclInfo->m_pclValeurRetour);
  // 4.
  bAvecLog(pclEcrit, [&](CLogExecution* pclLog) {
    // A duration already set in pclInfo is kept. Otherwise it is now minus the start in
    // milliseconds, held at 0 if the clock went backwards, because the unsigned subtraction would
    // wrap to a huge value.
    if (pclInfo->m_qwDuree == 0) {
      const u64 qwMaintenant = formatlog::qwMaintenant();
      const u64 qwDebut = pclInfo->qwDebutMillisecondes();
      pclInfo->m_qwDuree = qwMaintenant > qwDebut ? qwMaintenant - qwDebut : 0;
    }
    const u16 nThread = __wGetThreadLog();
    const u16 nLID = pclMonContexte->vwGetLogID();
    CContexteExecution* pclAppelant = pclInfo->m_pclContexteAppelant;
    // The calling context is set only when the start crossed contexts; without it a single end
    // record is enough.
    if (pclAppelant == nullptr) {
      CKLBIN clRetour;
      formatlog::RetourTraitement(clRetour, &pclMonContexte->vclGetEncrypteur(), nLID, nThread, pclInfo->m_nEvenement,
                                  pclInfo->m_qwDuree, clResultat);
      pclLog->Ecrit(clRetour);
      return;
    }
    CKLBIN clFin;
    formatlog::RetourTraitementContexte(clFin, &pclMonContexte->vclGetEncrypteur(),
                                        formatlog::kRETOUR_TRAITEMENT_APPELE, nLID, nThread, pclInfo->m_nEvenement2,
                                        pclInfo->m_nEvenement, pclInfo->m_qwDuree, clResultat);
    // The called side closes first and the caller after it, the reverse of the order at the start.
    pclLog->Ecrit(clFin);
    CKLBIN clRetour;
    formatlog::RetourTraitementContexte(clRetour, &pclAppelant->vclGetEncrypteur(),
                                        formatlog::kRETOUR_TRAITEMENT_CONTEXTE, pclAppelant->vwGetLogID(), nThread,
                                        pclInfo->m_nEvenement, pclInfo->m_nEvenement2, pclInfo->m_qwDuree, clResultat);
    pclLog->Ecrit(clRetour);
  });
}

void CVM::LogElement(CInstanceElement* pclInstance, int nTypeEnregistrement) {
  // An element already described is skipped, so it is announced once however many treatments use
  // it.
  if (pclInstance == nullptr || pclInstance->vbDecritLog()) return;
  CContexteGlobalClient* pclEcrit = pclEcrivain(m_pclContexteElement);
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (pclEcrit == nullptr || pclContexte == nullptr) return;
  bAvecLog(pclEcrit, [&](CLogExecution* pclLog) {
    CKLBIN clRecord;
    formatlog::Element(clRecord, &pclContexte->vclGetEncrypteur(), static_cast<u8>(nTypeEnregistrement),
                       pclContexte->vwGetLogID(), __wGetThreadLog(), pclInstance->nGetLogID(),
                       pclInstance->vpszGetNomCompletElement(), pclInstance->vdwGetTypeParentProjet(),
                       formatlog::qwMaintenant(), static_cast<u8>(pclInstance->vnGetRaisonLog()),
                       static_cast<u32>(pclInstance->vnGetMessageLog()), pclInstance->vdwGetLogIDParent());
    pclLog->Ecrit(clRecord);
    // The mark is set inside the guarded function, after the write. When no log runs the element
    // stays unmarked and a later call can still describe it.
    pclInstance->vDecritLog();
  });
}

void CVM::LogElementTerm(CInstanceElement* pclInstance) {
  // An end is written only for an element whose start was logged.
  if (pclInstance == nullptr || !pclInstance->vbDecritLog()) return;
  CContexteGlobalClient* pclEcrit = pclEcrivain(m_pclContexteElement);
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (pclEcrit == nullptr || pclContexte == nullptr) return;
  bAvecLog(pclEcrit, [&](CLogExecution* pclLog) {
    CKLBIN clRecord;
    formatlog::FinElement(clRecord, &pclContexte->vclGetEncrypteur(), pclContexte->vwGetLogID(), __wGetThreadLog(),
                          pclInstance->nGetLogID(), formatlog::qwMaintenant());
    pclLog->Ecrit(clRecord);
  });
}

// A nonzero argument clears the profiler bit and zero sets it; the other options are untouched.
// The earlier state is not remembered, so zero turns the bit on even if it was off before.
void CVM::SetProfilerTemporairementInactif(signed char bInactif) {
  if (bInactif) {
    m_nOptionVM &= ~kOPTIONVM_PROFILER;
  } else {
    m_nOptionVM |= kOPTIONVM_PROFILER;
  }
}

}  // namespace vj
