package talmor.vjjava.database.qb;

/** A progress gauge that records what it is told. */
public class VJQB_Jauge {
  public final StringBuilder journal = new StringBuilder();

  public void setBorneMin(int n) { journal.append("min ").append(n).append(';'); }
  public void setBorneMax(int n) { journal.append("max ").append(n).append(';'); }
  public void setValeur(int n) { journal.append("valeur ").append(n).append(';'); }

  @Override
  public String toString() { return journal.toString(); }
}
