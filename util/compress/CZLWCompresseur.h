// CZLWCompresseur: the system's LZW packer (method 4) with its stored
// fallback (method 0). The layout of the block header is in BlocCompresse.h;
// this file owns the code stream that follows a method-4 header.
//
// Code stream: codes of 9 to 16 bits, packed least significant bit first,
// a final partial byte padded with zeros.
//
//   code 0          clear: the dictionary starts again at width 9
//   codes 1-256     the single byte (code - 1)
//   code 257        end of stream
//   codes 258-65535 strings, added to the dictionary in order
//
// The packer adds one string per code it writes (prefix = that code, byte =
// the next input byte, or 15 after the last) and widens when its next free
// code passes the limit (512, doubled at each widening); the unpacker, one
// entry behind, widens when its next free code reaches the limit. A pair the
// packer's search table cannot place within eleven probes, or a full
// dictionary whose packing ratio is falling, makes it write a clear code.
//
// Packing n <= 19 bytes, or input whose code stream reaches n + 3 bytes,
// gives the stored block (n + 5 bytes) instead. A packed block is never
// longer than n + 5 bytes and the packer, which may run up to n + 6 before
// falling back, needs n + 7 bytes of room (dwTailleBufferCompression).
//
// Each call builds its dictionary (and, when packing, its 256 KB search
// table) and frees it before returning; only the base's mutex lives on.
// Memory refused for them throws std::bad_alloc.
#pragma once

#include "util/compress/CCompresseurBase.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CZLWCompresseur final : public CCompresseurBase {
 public:
  static constexpr u32 kCODE_RAZ = 0;
  static constexpr u32 kCODE_FIN = 257;
  static constexpr u32 kCODE_PREMIER_LIBRE = 258;
  static constexpr u32 kCODE_PLAFOND = 65536;  // the dictionary is full here
  static constexpr u16 kLARGEUR_MIN = 9;
  static constexpr u16 kLARGEUR_MAX = 16;
  static constexpr u32 kLIMITE_INITIALE = 512;
  static constexpr u32 kCOPIE_JUSQUA = 19;     // inputs up to this long are stored
  static constexpr u32 kMARGE_SORTIE = 3;      // the code stream gives up at n + 3
  static constexpr u8 kOCTET_APRES_FIN = 15;   // byte of the pair added after the last code
  static constexpr u32 kTAILLE_RECHERCHE = 131072;
  static constexpr u32 kESSAIS_RECHERCHE = 11;
  // Longest input a block header can describe with room to spare.
  static constexpr u64 kENTREE_MAX = 0xFFFFFFFFull - 16;

  CZLWCompresseur() = default;
  ~CZLWCompresseur() override;

  // The most bytes the block at pBloc (nTaille bytes readable) can unpack
  // to, whatever its header states: its own length for a stored block; for
  // a method-4 block, its code stream of p bytes holds at most 8p / 9 codes
  // and, since each new string is one byte longer than an earlier one at
  // most, the k-th code since a clear writes at most k bytes (and none more
  // than the dictionary's longest string). 0 for a block it cannot read.
  // A reader compares the stated length with this before allocating.
  static u64 s_nTailleMaxDepliee(const void* pBloc, u64 nTaille);

 protected:
  u32 _dwCompression() override;
  // Dispatches on the block's method byte: 4 decodes, 0 copies, others 0.
  u32 _dwDecompression() override;

 private:
  struct STEntree {
    u16 wPrefixe;  // code of the string this one extends
    u8 byOctet;    // the byte it adds
  };
  class CLiberation;  // frees the per-call tables on every way out

  void __Libere();
  void __InitDictionnaire();
  void __AgranditDictionnaire(u32 dwCode);
  void __Elargit();

  // Packing.
  void __RecommenceCompression();
  u32 __dwPremiereCase(u32 dwPrefixe, u8 byOctet) const;
  static u32 __dwCaseSuivante(u32 dwCase, u32 k);
  u32 __dwCherche(u32 dwPrefixe, u8 byOctet) const;
  void __AjoutePaire(u32 dwPrefixe, u8 byOctet);
  void __EmetCode(u32 dwCode);

  // Unpacking.
  u32 __dwDecompresseLZW();
  u32 __dwLitCode();
  bool __bEcritChaine(u32 dwCode, u32 nAttendu, u32& nEcrits, u8& byPremier);
  void __AjouteDecompression(u32 dwPrefixe, u8 byOctet);

  u16 m_nLargeur = kLARGEUR_MIN;          // bits per code
  u32 m_dwLimite = kLIMITE_INITIALE;      // first code that needs one more bit
  u32 m_dwProchainCode = kCODE_PREMIER_LIBRE;
  STEntree* m_pstDictionnaire = nullptr;  // indexed by code
  u32 m_nCapaciteDictionnaire = 0;
  u32 m_nEntreesUtilisees = 0;
  u16* m_pwRecherche = nullptr;           // packing only: slot -> code, 0 empty
  u32 m_dwAccumulateur = 0;               // bits not yet written or read
  u16 m_nBits = 0;                        // how many of them
  u32 m_dwPositionEntree = 0;
  u32 m_dwPositionSortie = 0;
  u64 m_nFinCodes = 0;                    // unpacking: end of the code stream in the input
  double m_dLus = 0;                      // bytes read, bytes written and best
  double m_dEcrits = 0;                   // ratio: watched once the dictionary
  double m_dMeilleurTaux = 0;             // is full
};

}  // namespace vj
