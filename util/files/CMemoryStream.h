// CMemoryStream: a stream over a block of memory that it may own and grow.
//
// Either a caller lends a block (xAssociate, then xOpen with create 0): the
// stream reads and writes within it and never frees, grows or keeps it; or
// the stream opens over a block of its own (xOpen with create 1536), which
// grows on every write past its end and, with automatic growth, on a seek
// past it. The block's size is the stream's size; pGetAddress gives the
// block, for the caller to take what was written.
//
// States: 0 closed and empty; 1 a lent block associated, not yet opened; 2
// open over its own block; 3 open over the lent block. Close returns to 0 and
// leaves the block as it is; an owned block is freed by the next create-open,
// by xAssociate, by __DeleteMemory or by the destructor. Failures (wrong
// state, missing right, unknown mode, an exact transfer past the end of a
// lent block, a seek past the end without growth) throw the stream's error
// as it stands; a block that cannot be allocated throws std::bad_alloc and
// leaves the stream with the block and size it had. The b forms answer false
// instead.
//
// Growth on a seek makes the block exactly as large as the target: the
// stream never holds bytes that nothing wrote or zeroed beyond the target.
#pragma once

#include "util/files/IXStream.h"

namespace vj {

class CMemoryStream : public IXStream {
 public:
  enum eETAT : u8 {
    ETAT_FERME = 0,
    ETAT_ASSOCIE = 1,
    ETAT_PROPRE = 2,
    ETAT_PRETE = 3,
  };
  enum eFLAGS : u8 {
    FLAG_LECTURE = 0x01,
    FLAG_ECRITURE = 0x02,
    FLAG_ASSOCIE = 0x04,     // open over the lent block
    FLAG_PROPRIETAIRE = 0x08,  // the block belongs to the stream
    FLAG_EXTENSION = 0x10,   // automatic growth on seek
  };

  CMemoryStream();
  ~CMemoryStream() override;

  // Opens over the associated block (create 0) or a new empty block of its
  // own (create 1536); share and flag are ignored.
  void xOpen(const wchar_t* name, eACCESS access, eSHARE share, eCREATE create, eFLAG flag,
             signed char* created) override;
  void Close() override;
  using IXStream::xRead;
  using IXStream::xWrite;
  void xWrite(const void* data, u32 n, u32* done) override;
  void xRead(void* buffer, u32 n, u32* got) override;
  // Origin 2 counts back from the end by the offset's magnitude; a target
  // beyond the size fails unless automatic growth is on.
  void xSeek(i64 offset, eSEEK origin) override;
  i64 xoGetSize() override { return m_nTaille; }
  i64 xoGetSizeFast() override { return m_nTaille; }
  // Copies count bytes (negative: to the end) from the offset into target.
  void xExtract(IXStream* target, i64 count) override;
  const wchar_t* pszGetName() const override { return m_pszNom != nullptr ? m_pszNom : L""; }
  i64 oGetOffset() override { return m_pbyCurseur - m_pbyBloc; }
  bool bIsOpen() const override { return m_eEtat == ETAT_PROPRE || m_eEtat == ETAT_PRETE; }
  eACCESS veGetAccess() const override;

  // Lends a block to a closed stream; the caller frees it after the stream.
  virtual void xAssociate(u8* block, u32 size);
  virtual u8* pGetAddress() const { return m_pbyBloc; }
  // Frees an owned block and empties the stream; a lent block is let go.
  virtual void __DeleteMemory();

  // Automatic growth on seek, for a stream that owns its block.
  void xSetAutoExpandMode(signed char on);
  void __SetName(const wchar_t* name);
  // The block's size becomes n (grow 0) or size + n (grow 1); the cursor
  // keeps its offset, or stands at the new end when that is below it.
  void __xResizeMemory(u32 n, eGROW grow);

  // The forms without exceptions (the stream operations' are IXStream's):
  // false where the x twins throw, the stream's error telling why.
  bool bAssociate(u8* block, u32 size);
  bool bSetAutoExpandMode(signed char on);
  bool __bResizeMemory(u32 n, eGROW grow);  // modes other than 0 and 1: false

  eETAT eGetEtat() const { return static_cast<eETAT>(m_eEtat); }
  u8 nGetFlags() const { return m_nFlags; }

 private:
  // The block made nNouvelle bytes long; the bytes it gains are zeros unless
  // the caller writes them at once (bEcrits).
  void __xTaille(u64 nNouvelle, bool bEcrits);
  [[noreturn]] void __xEchec();

  u8 m_eEtat = ETAT_FERME;
  u8 m_nFlags = 0;
  u8* m_pbyBloc = nullptr;
  u8* m_pbyCurseur = nullptr;
  u32 m_nTaille = 0;
  wchar_t* m_pszNom = nullptr;  // owned
};

}  // namespace vj
