// The records of a data file read from memory: a valid header of a small
// table, then the input as the header-info zone (its first 44 bytes) and
// the records (the rest). Properties: every record reads back, ends the
// file, or is a place never written, reported damaged; the state of each
// is one of three; the chain check ends, sound or damaged (70413), the
// holes a compaction would take from the chain are records of the file or
// the damage reported, and the next additions either take a number inside
// the file or one past its end, or report the damage, and never loop.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/access/CDataAccess.h"
#include "db/files/CFileFic.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzFluxFic.h"
#include "util/files/CMemoryStream.h"

using namespace vj;
using fuzz::Verifie;

namespace {

CTableDesc* FuzzRecDescription() {
  auto* pcl = new CTableDesc();
  pcl->m_sNomLogique = L"FUZZ";
  pcl->m_nCryptDonnees = 1;
  pcl->pclAddItem(new CItem(L"A", 4, 4));
  pcl->pclAddItem(new CItem(L"B", 1, 12));
  return pcl;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n < 44) return 0;
  auto* pclFlux = new fuzz::CFluxFic();
  pclFlux->dwAddRef();
  {
    CFileFic cl(FuzzRecDescription());
    static const u8 kCle[16] = {7, 7, 7, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    cl.SetCryptKey(kCle);
    cl.SetStream(pclFlux);
    cl.xOpen(L"fuzz.fic", L"", L"", false, 1, 0, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE,
             IXStream::SHARE_AUCUN, IXStream::CREATE_CREE, IXStream::FLAG_AUCUN, nullptr, 0);
    cl.xWrite(cl.oGetZ(), pData, 44, nullptr);
    if (n > 44) cl.xWrite(cl.oGetR1(), pData + 44, static_cast<u32>(n - 44), nullptr);
    CDataAccess clAcces(1);
    bool bOuvert = true;
    try {
      cl.xnHVersionWithoutLocks();
    } catch (const CXError&) {
      bOuvert = false;
    }
    if (bOuvert) {
      const i64 nNombre = cl.xllGetRecordCountInFile();
      Verifie(nNombre == (static_cast<i64>(n) - 44) / cl._nRecordSizeOnDisk());
      for (i64 i = 1; i <= nNombre + 1; ++i) {
        try {
          CRecordQB* pcl = cl.__xReadRecord(&clAcces, i, nullptr, CFileFic::kOPT_SANS_ATTENTE_TRS);
          Verifie(i <= nNombre);
          const int e = pcl->eGetState();
          Verifie(e == 1 || e == 2 || e == 4);
          pcl->dwRelease();
        } catch (const CXError& clErreur) {
          // Past the end, or a place never written (its header and null
          // flags, in clear, all zeros): the file reported damaged.
          const std::size_t o = 44 + static_cast<std::size_t>(i - 1) * cl._nRecordSizeOnDisk();
          bool bJamaisEcrit = i <= nNombre;
          for (std::size_t k = 0; bJamaisEcrit && k < CRecordQB::s_nTailleEntete(2); ++k)
            bJamaisEcrit = pData[o + k] == 0;
          Verifie(i > nNombre || (bJamaisEcrit && clErreur.nGetUserErrorCode() == 70404));
        }
      }
      try {
        cl.xCheckDeletedRecordLinks(&clAcces);
      } catch (const CXError& clErreur) {
        Verifie(clErreur.nGetUserErrorCode() == 70413);
      }
      // The holes a compaction takes from the chain as the input leaves it
      // (no recount before): each one a record of the file, or the damage
      // reported; never the place before record 1, never a loop.
      {
        CRecordQB* pcl = cl.xpclCreateNewRecord();
        i64 p = 0;
        i64 D = cl.stGetHeaderInfo().llSupprimes;
        i64 C = 0;
        i64 nTete = cl.stGetHeaderInfo().llTeteChaine;
        bool bChaine = true;
        try {
          for (int k = 0; k < 64 && cl.__xbGetFreeRecNum(pcl, nNombre + 1, &p, &D, &C, &nTete, &bChaine); ++k)
            Verifie(p >= 1 && p <= nNombre);
        } catch (const CXError&) {
          // A damaged chain, or a link past the file.
        }
        pcl->dwRelease();
      }
      cl.xllGetClosestActiveRecNum(nNombre / 2 + 1);
      for (int k = 0; k < 3; ++k) {
        CRecordQB* pcl = cl.xpclCreateDefaultRecord();
        try {
          cl.xPrepareForAdding(&clAcces);
          try {
            const i64 nTaille = cl.xllGetRecordCountInFile();
            cl.xAdd(&clAcces, pcl, 0, nullptr, nullptr);
            Verifie(pcl->m_llNumero >= 1 && pcl->m_llNumero <= nTaille + 1);
          } catch (...) {
            cl.xEndAdding(&clAcces);
            throw;
          }
          cl.xEndAdding(&clAcces);
        } catch (const CXError&) {
          // A damaged chain or a file at its limit.
        }
        pcl->dwRelease();
      }
    }
  }
  pclFlux->dwRelease();
  return 0;
}
