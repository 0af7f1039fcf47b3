package talmor.vjjava.database.qb.rpl;

/** The replication natives come with the replication component: none yet. */
public final class VJRPL {
  private VJRPL() {}
}
