// A row of a journal's save table turned back into the record of the
// journaled file, as the restore does it: the first input bytes choose the
// journal's layout (the text item's size, the counter's size, the English
// column names, a column left out), the next its null flags, the rest the
// row's bytes. Properties: a refused row throws 71104 (a column missing) or
// 71106 (a column outside the row) and nothing else; an accepted one gives
// the record the row's number and header (its transaction mark cleared),
// and every item of the record the bytes of the row's item of that name,
// cut or padded with zeros to its size, with its null flag.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "db/access/CJournalSrcRestore.h"
#include "db/items/CItem.h"
#include "db/items/CRecordQB.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

CItem* FuzzJnlItem(CTableDesc* pcl, const wchar_t* pszNom, u16 nType, u16 nTaille) {
  return pcl->pclAddItem(new CItem(pszNom, nType, nTaille));
}

// The journal: the columns the restore reads, then the journaled items.
CTableDesc* FuzzJnlJournal(u8 byForme) {
  const bool bAnglais = (byForme & 0x1) != 0;
  const int nSansColonne = (byForme >> 1) & 0x7;  // 1 to 4: that column left out
  auto* pcl = new CTableDesc();
  pcl->dwAddRef();
  pcl->m_bLog = true;
  CItem* pclId = FuzzJnlItem(pcl, bAnglais ? L"ID_Backup" : L"ID_Sauvegarde", 5, 8);
  pclId->m_nTypeAnalyse = CItem::kANALYSE_IDAUTO_8;
  const wchar_t* apsz[4][2] = {{L"Numero_Enregistrement", L"Record_Number"},
                               {L"Etat_Enregistrement", L"Record_Status"},
                               {L"ID_FonctionKL", L"KLFunction_Id"},
                               {L"Heure_Poste_Client", L"Server_Time"}};
  const u16 anType[4] = {11, 11, 9, 15};
  const u16 anTaille[4] = {8, 8, 2, 8};
  for (int i = 0; i < 4; ++i) {
    // A column too small for what the restore reads of it, or left out.
    if (nSansColonne == i + 1) continue;
    const u16 nTaille = (byForme & 0x80) != 0 && i == 2 ? 1 : anTaille[i];
    FuzzJnlItem(pcl, apsz[i][bAnglais ? 1 : 0], anType[i], nTaille);
  }
  return pcl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 4) return 0;
  const u8 byForme = pData[0];
  const u16 nTailleNom = static_cast<u16>(1 + pData[1] % 40);
  static const u16 kTailles[4] = {1, 2, 4, 8};
  static const u16 kTypes[4] = {2, 3, 4, 5};
  const int iCompteur = pData[2] % 4;
  const u8 byNulls = pData[3];
  CTableDesc* pclJournal = FuzzJnlJournal(byForme);
  FuzzJnlItem(pclJournal, L"NOM", CItem::TYPE_TEXTE, nTailleNom);
  FuzzJnlItem(pclJournal, L"COMPTEUR", kTypes[iCompteur], kTailles[iCompteur]);
  FuzzJnlItem(pclJournal, L"VALEUR", 5, 8);
  pclJournal->ReComputeRecordSize();
  auto* pclCible = new CTableDesc();
  pclCible->dwAddRef();
  FuzzJnlItem(pclCible, L"NOM", CItem::TYPE_TEXTE, 10);
  FuzzJnlItem(pclCible, L"COMPTEUR", 4, 4);
  FuzzJnlItem(pclCible, L"AUTRE", 4, 4);
  pclCible->ReComputeRecordSize();
  {
    auto* pclLigne = new CRecordQB(pclJournal->nGetDiskRecordSize(),
                                   static_cast<u32>(pclJournal->nGetNumItemPhysicallyInFic()), 0);
    pclLigne->dwAddRef();
    const std::size_t nDonnees = std::min<std::size_t>(n - 4, pclLigne->nGetDataSize());
    if (nDonnees != 0) std::memcpy((*pclLigne)[0], pData + 4, nDonnees);
    int i = 0;
    for (const CItem* pcl : pclJournal->tabGetItems()) pclLigne->vItemValueDefined(pcl, ((byNulls >> (i++ % 8)) & 1) != 0, 0);
    auto* pclRecord = new CRecordQB(pclCible->nGetDiskRecordSize(),
                                    static_cast<u32>(pclCible->nGetNumItemPhysicallyInFic()), 0);
    pclRecord->dwAddRef();
    const u32 oAutre = pclCible->pclGetItem(L"AUTRE")->m_nOffset;
    std::memset((*pclRecord)[oAutre], 0x5A, 4);
    const std::vector<u8> tabAutre((*pclRecord)[oAutre], (*pclRecord)[oAutre] + 4);
    const bool bAnglais = (byForme & 0x1) != 0;
    bool bAccepte = true;
    try {
      CJournalSrcRestore::xRowToRecord(pclJournal, pclLigne, bAnglais, pclCible, pclRecord, L"fuzz.fic");
    } catch (const CXError& e) {
      bAccepte = false;
      Verifie(e.nGetUserErrorCode() == 71104 || e.nGetUserErrorCode() == 71106);
    }
    if (bAccepte) {
      const CItem* pclNumero = pclJournal->pclGetItem(bAnglais ? L"Record_Number" : L"Numero_Enregistrement");
      i64 nNumero = 0;
      std::memcpy(&nNumero, (*pclLigne)[pclNumero->m_nOffset], 8);
      Verifie(pclRecord->m_llNumero == nNumero);
      const CItem* pclEtat = pclJournal->pclGetItem(bAnglais ? L"Record_Status" : L"Etat_Enregistrement");
      const u8* pbyEntete = nullptr;
      u32 nEntete = 0;
      pclRecord->vGetHeader(&pbyEntete, &nEntete);
      Verifie(nEntete >= 8 && pbyEntete != nullptr);
      std::vector<u8> tabEntete((*pclLigne)[pclEtat->m_nOffset], (*pclLigne)[pclEtat->m_nOffset] + 8);
      tabEntete[0] = static_cast<u8>(tabEntete[0] & ~0x20);
      Verifie(std::memcmp(pbyEntete, tabEntete.data(), 8) == 0);
      for (const wchar_t* psz : {L"NOM", L"COMPTEUR"}) {
        const CItem* pclS = pclJournal->pclGetItem(psz);
        const CItem* pclC = pclCible->pclGetItem(psz);
        std::vector<u8> tabAttendu(pclC->m_nTaille, 0);
        std::memcpy(tabAttendu.data(), (*pclLigne)[pclS->m_nOffset], std::min(pclS->m_nTaille, pclC->m_nTaille));
        Verifie(std::memcmp((*pclRecord)[pclC->m_nOffset], tabAttendu.data(), tabAttendu.size()) == 0);
        Verifie(pclRecord->vbItemValueDefined(pclC) == pclLigne->vbItemValueDefined(pclS));
      }
      // An item the journal lacks keeps what it held.
      Verifie(std::memcmp((*pclRecord)[oAutre], tabAutre.data(), 4) == 0);
    }
    pclRecord->dwRelease();
    pclLigne->dwRelease();
  }
  pclCible->dwRelease();
  pclJournal->dwRelease();
  return 0;
}
