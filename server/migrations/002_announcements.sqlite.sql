-- Announced draws: a commitment published before the draw. The witness is drawn and kept here,
-- unseen until the owner reveals it. No foreign key to users: an announcement is public and
-- outlives its owner's account. Rows are never deleted, and a field once set never changes.
CREATE TABLE announcements (
  id TEXT PRIMARY KEY,
  owner_id TEXT NOT NULL,
  domain TEXT NOT NULL,
  input_digest TEXT NOT NULL,
  winner_count BIGINT NOT NULL,
  options TEXT,
  entries TEXT,
  planned_at TEXT,
  witness TEXT NOT NULL,
  commitment TEXT NOT NULL,
  announced_at TEXT NOT NULL,
  revealed_at TEXT,
  cancelled_at TEXT,
  record TEXT,
  inputs TEXT,
  published_at TEXT
);
CREATE INDEX announcements_owner ON announcements (owner_id, announced_at);

CREATE TRIGGER announcements_never_deleted BEFORE DELETE ON announcements
BEGIN
  SELECT RAISE(ABORT, 'an announcement is never deleted; cancel it instead');
END;

-- The announced fields are fixed; the reveal, the cancellation and the published record are each
-- set once (the record only after the reveal) and then fixed too.
CREATE TRIGGER announcements_fixed BEFORE UPDATE ON announcements
WHEN NEW.id IS NOT OLD.id OR NEW.owner_id IS NOT OLD.owner_id OR NEW.domain IS NOT OLD.domain
  OR NEW.input_digest IS NOT OLD.input_digest OR NEW.winner_count IS NOT OLD.winner_count
  OR NEW.options IS NOT OLD.options OR NEW.entries IS NOT OLD.entries
  OR NEW.planned_at IS NOT OLD.planned_at OR NEW.witness IS NOT OLD.witness
  OR NEW.commitment IS NOT OLD.commitment OR NEW.announced_at IS NOT OLD.announced_at
  OR (OLD.revealed_at IS NOT NULL AND NEW.revealed_at IS NOT OLD.revealed_at)
  OR (OLD.cancelled_at IS NOT NULL AND NEW.cancelled_at IS NOT OLD.cancelled_at)
  OR (OLD.record IS NOT NULL AND NEW.record IS NOT OLD.record)
  OR (OLD.inputs IS NOT NULL AND NEW.inputs IS NOT OLD.inputs)
  OR (OLD.published_at IS NOT NULL AND NEW.published_at IS NOT OLD.published_at)
  OR (NEW.record IS NOT NULL AND NEW.revealed_at IS NULL)
BEGIN
  SELECT RAISE(ABORT, 'an announcement cannot be changed after the fact');
END;
