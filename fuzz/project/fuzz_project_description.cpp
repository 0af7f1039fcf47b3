// Reads any bytes as a record of the project description. The first byte
// chooses the reader: 0 a set record, 1 a stored platform block, 2 a
// language record. Properties:
// - a set record refused for its version leaves the set empty;
// - a set that loads holds as many elements as its logical table counts,
//   and every one is found again by its own name;
// - a platform or language record that reads leaves the cursor inside the
//   input; a failure is the machine's error, never a read outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "vm/module/ErrorDef0.h"
#include "vm/project/CInfoEnsemble.h"
#include "vm/project/CInfoLangue.h"
#include "vm/project/CPlateforme.h"

namespace vj {
extern const _stMyModuleInfo gstMyModuleInfo0;  // fuzz/ModuleMachineFuzz.cpp
}  // namespace vj

using namespace vj;

namespace {

void Verifie(bool b) {
  if (!b) std::abort();
}

void Ensemble(const uint8_t* p, size_t n) {
  auto* pcl = new CInfoEnsemble(nullptr, nullptr);
  pcl->dwAddRef();
  CXError err(&gstMyModuleInfo0);
  bool bOk = false;
  try {
    bOk = pcl->bCharge(p, static_cast<u32>(n), &err);
    if (!bOk) Verifie(pcl->nNbElementEx(0, nullptr) == 0);
  } catch (const CXError&) {
  }
  if (bOk) {
    ListeNoms tab;
    pcl->GetListeNomLogiqueEx(&tab, 0, nullptr);
    Verifie(static_cast<int>(tab.size()) == pcl->nNbElementEx(0, nullptr));
    for (const wchar_t* psz : tab) Verifie(pcl->pclRechercheElementEx(psz, 0) != nullptr);
  }
  pcl->dwRelease();
}

void Plateforme(const uint8_t* p, size_t n) {
  try {
    CPlateforme* pcl = CPlateforme::s_pclCreateFromBuffer(p, static_cast<u32>(n), nullptr);
    if (pcl != nullptr) {
      pcl->vstGetTailleEcran();
      pcl->vpszGetNom();
      pcl->dwRelease();
    }
  } catch (const CXError&) {
  }
}

void Langue(const uint8_t* p, size_t n) {
  CVJBuffer cl;
  if (n != 0) cl.SetAll(p, static_cast<unsigned long>(n));
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  auto* pcl = new CInfoLangue();
  try {
    pcl->Charge(cl, false);
    Verifie(cl.dwGetOffset() <= n);
    CTString s;
    pcl->GetMasqueNumeriqueVJEx(&s);
    pcl->GetMasqueMonetaireVJEx(&s);
  } catch (const CXError&) {
  }
  pcl->Release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  switch (pData[0] % 3) {
    case 0: Ensemble(pData + 1, nTaille - 1); break;
    case 1: Plateforme(pData + 1, nTaille - 1); break;
    default: Langue(pData + 1, nTaille - 1); break;
  }
  return 0;
}
