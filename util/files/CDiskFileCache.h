// CDiskFileCache: a disk file with one block buffer in front of its reads.
//
// It serves files read in many small pieces: a read that the block holds is
// copied from it (one seek keeps the descriptor in step); a miss refills the
// whole block, forwards (the block starts at the offset read) or, with
// `m_bForward` 0, backwards (the block ends just after the bytes read); a
// request of a block or more goes straight to the file. Writes go straight to
// the file and update what the block holds of them.
//
// It may also borrow the descriptor of another open disk file for a pass
// (Init ... Restore); the owner does not use that descriptor meanwhile, and
// this object never closes it.
//
// An exact read (no count pointer) that the file cannot satisfy fails with
// message 28003, through the block as through the file. Changes of the file
// size through this object (xSetSize, xIncreaseSize, xExtendFile) and Close
// empty the block; writes by other objects do not.
#pragma once

#include "util/files/CDiskFile.h"

namespace vj {

class CDiskFileCache : public CDiskFile {
 public:
  // A closed disk file with an empty block of `capacity` bytes.
  explicit CDiskFileCache(unsigned capacity);
  ~CDiskFileCache() override;

  void Close() override;
  void xWrite(i64 offset, const void* data, u32 n, u32* done) override;
  void xRead(i64 offset, void* buffer, u32 n, u32* got) override;
  void xWrite(const void* data, u32 n, u32* done) override;
  void xRead(void* buffer, u32 n, u32* got) override;
  void xSetSize(i64 size, eGROW grow) override;
  void xIncreaseSize(i64 n) override;

  // Borrows an open disk file's descriptor, name and name for errors, at its
  // offset (the open flags are not taken over).
  void Init(CDiskFile* file);
  // Gives the descriptor back: `file` (when open) moves to this object's
  // offset, and this object forgets the descriptor.
  void Restore(CDiskFile* file);

  i64 oGetDebutBloc() const { return m_nDebutBloc; }
  u32 nGetLongueurBloc() const { return m_nLongueurBloc; }

  u8 m_bForward = 1;  // 0: a refill ends the block just after the bytes read

 private:
  void __SuitEcriture(i64 a, const void* data, u32 nFait);
  void __ViderBloc() {
    m_nDebutBloc = 0;
    m_nLongueurBloc = 0;
  }

  i64 m_nDebutBloc = 0;
  u32 m_nLongueurBloc = 0;  // bytes of the block holding file data
  u32 m_nCapacite;
  u8* m_pbyBloc;
};

}  // namespace vj
