#include "db/clientserver/CKLTask.h"

#include "db/clientserver/CQBClient.h"
#include "include/CCtxInfo.h"
#include "include/IKLTableau.h"
#include "include/IVM.h"

namespace vj {

namespace {

bool KLT_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

// Arrays the language may not grow by writing past their end.
constexpr int kKLT_SANS_AGRANDISSEMENT = 0;

IVM* KLT_piVM(CCtxInfo* pclCtx) { return pclCtx != nullptr ? pclCtx->piGetVM() : nullptr; }

}  // namespace

bool CKLTask::bInit(IVM* piVM, CXError* pclErreur) {
  return m_clParametre.bAlloue(0, static_cast<IVM::EModeAgrandissement>(kKLT_SANS_AGRANDISSEMENT), piVM, pclErreur);
}

IKLTableau* CKLTask::GetParametre(CCtxInfo* pclCtx, CXError* pclErreur) {
  if (m_clParametre.piGetTableau() == nullptr && !bInit(KLT_piVM(pclCtx), pclErreur)) return nullptr;
  return m_clParametre;
}

void CKLTask::CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CKLTask& cl) {
  sJourDuMois = cl.sJourDuMois;
  sJourDeLaSemaine = cl.sJourDeLaSemaine;
  sMois = cl.sMois;
  sHeure = cl.sHeure;
  sMinute = cl.sMinute;
  nNombreExecution = cl.nNombreExecution;
  bJourDuMoisOuDeLaSemaine = cl.bJourDuMoisOuDeLaSemaine;
  sDescription = cl.sDescription;
  sProcedure = cl.sProcedure;
  bHeureUTC = cl.bHeureUTC;
  sUtilisateur = cl.sUtilisateur;
  bActif = cl.bActif;
  m_nNumero = cl.m_nNumero;
  m_bOption2 = cl.m_bOption2;
  m_tabDescription = cl.m_tabDescription;
  // The parameters' contents.
  if (IKLTableau* piSource = cl.m_clParametre.piGetTableau()) {
    if (m_clParametre.piGetTableau() == nullptr && !bInit(KLT_piVM(pclCtx), pclErreur)) return;
    m_clParametre.piGetTableau()->vbCopie(piSource, KLT_piVM(pclCtx), pclErreur);
  } else if (IKLTableau* pi = m_clParametre.piGetTableau()) {
    pi->vbSupprimeTout(KLT_piVM(pclCtx), pclErreur);
  }
}

void CKLTask::RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) { CopieObjet(pclCtx, pclErreur, CKLTask()); }

void CKLTask::SerializeB(CVJBuffer* pcl, const IFoncSupported* piPair) const {
  CQBClient::s_Ajoute32(pcl, m_nNumero);
  CQBClient::s_Ajoute32(pcl, static_cast<u32>(m_tabDescription.size()));
  if (!m_tabDescription.empty()) pcl->Set(m_tabDescription.data(), static_cast<unsigned long>(m_tabDescription.size()));
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_OPTION2)) {
    const u8 by = m_bOption2 ? 1 : 0;
    pcl->Set(&by, 1);
  }
}

bool CKLTask::DeserializeA(CVJBuffer* pcl, const IFoncSupported* piPair) {
  u32 nNumero = 0, nTaille = 0;
  if (!KLT_bLit32(pcl, &nNumero) || !KLT_bLit32(pcl, &nTaille) || nTaille > pcl->dwGetReste()) return false;
  std::vector<u8> tab(nTaille);
  if (nTaille != 0 && !pcl->Get(tab.data(), nTaille)) return false;
  bool bOption2 = true;
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_OPTION2)) {
    u8 by = 0;
    if (pcl->dwGetReste() < 1 || !pcl->Get(&by, 1) || by > 1) return false;
    bOption2 = by != 0;
  }
  if (pcl->dwGetReste() != 0) return false;
  m_nNumero = nNumero;
  m_tabDescription = std::move(tab);
  m_bOption2 = bOption2;
  return true;
}

}  // namespace vj
