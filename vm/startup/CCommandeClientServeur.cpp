/*
 * Builds, sends and runs one command held in the object's own buffer. The sending path serialises
 * the text and passes a copy of the bytes to the engine manager of the global main machine; the
 * receiving path starts from a copy of the bytes received and rewinds before it reads. Writer and
 * reader must keep the same order: code, section start, string, section end.
 */
#include "vm/startup/CCommandeClientServeur.h"

#include "include/IQBManager.h"
#include "util/buffers/CSimpleBuffer.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

CCommandeClientServeur::CCommandeClientServeur(const CSimpleBuffer* pclRecu) : CVJBufferMark(kTAILLE_INITIALE) {
  if (pclRecu != nullptr && pclRecu->pGetData() != nullptr && pclRecu->nGetSize() > 0) {
    SetAll(pclRecu->pGetData(), static_cast<unsigned long>(pclRecu->nGetSize()));
  }
}

void CCommandeClientServeur::EcritTrace(const wchar_t* pszTexte) {
  SetAll(nullptr, 0);
  *this << kCODE_TRACE;
  // The length is unknown until the string is written, so the section's start is kept for
  // s_WriteEndMark.
  const unsigned int nDebut = s_dwWriteBeginMark(this);
  SaveString(pszTexte != nullptr ? pszTexte : L"", MTS_UTF8_MARQUE_VIDE, 0);
  s_WriteEndMark(this, nDebut);
}

bool CCommandeClientServeur::bEnvoieTraceClient(const wchar_t* pszTexte, CXError*) {
  EcritTrace(pszTexte);
  IQBManager* piManager = gpclMainVM != nullptr ? gpclMainVM->m_piQBManager : nullptr;
  if (piManager == nullptr) return false;
  CSimpleBuffer clCopie(pGetBuffer(), static_cast<unsigned long>(dwGetSize()));
  return piManager->bTransfertVMCommand(&clCopie, 0);
}

bool CCommandeClientServeur::bExecuteCommande(CMainVM* pclMain, CVM* pclVM, CXError* pclErreur) {
  try {
    Seek(0, BUFFER_SEEK_DEBUT);
    u32 nCode = 0;
    *this >> nCode;
    if (nCode != kCODE_TRACE) {
      CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVEAU_MESSAGE_CS, static_cast<int>(nCode), 1, -1, -1);
      return false;
    }
    unsigned int nLongueur = 0;
    const unsigned int nFin = s_dwReadBeginMark(this, &nLongueur);
    // The length counts its own four bytes, so less than 4 cannot be right. A section at offset 4
    // with length 10 ends at 14 and needs a buffer of at least 14 bytes.
    if (nLongueur < 4 || nFin > dwGetSize()) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMMANDE_ENDOMMAGEE);
      return false;
    }
    CTString strTexte;
    // A string may be read without error and still run past its section, hence the second test on
    // the cursor.
    if (!bReadString(strTexte, MTS_UTF8_MARQUE_VIDE, 0) || dwGetOffset() > nFin) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_COMMANDE_ENDOMMAGEE);
      return false;
    }
    s_ReadEndMark(this, nFin);
    if (pclMain == nullptr) return false;
    return pclMain->m_clFonctionTrace.bTrace(strTexte.pszGet(), pclVM, pclErreur);
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return false;
  }
}

}  // namespace vj
