package talmor.vjjava.database.qb.jni;

/** A busy indicator that records its calls. */
public class SablierJournal implements IVJSablierJNI {
  private final StringBuilder journal = new StringBuilder();

  public void show(String message) { journal.append("show ").append(message).append(';'); }
  public void updateMessage(String message) { journal.append("updateMessage ").append(message).append(';'); }
  public void updateUI() { journal.append("updateUI;"); }
  public void hide() { journal.append("hide;"); }

  @Override
  public String toString() { return journal.toString(); }
}
