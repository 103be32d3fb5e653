import { useEffect, useMemo, useRef, useState } from "react";
import { Crown, Shuffle, UserRound, Users } from "lucide-react";
import { DOMAINS } from "../../engine";
import { useI18n } from "../../base";
import { CheckOnVerifyLink, InlineReceipt, announce } from "../../ui";
import { splitAnnouncement } from "./announcement";
import { DEMO_CLASS, PARTY_OF_8 } from "./demoRosters";
import { MoveGesture } from "./moveGesture";
import { parseRoster } from "./roster";
import { memberEntries, splitSize, teamSizeOf } from "./split";
import { MAX_TEAMS, MAX_TEAM_SIZE } from "./teamsState";
import { useTeams } from "./teamsStore";
import { nameDrawVerifyPath } from "./verifyLink";
import "./teams.css";

const APPLY_AFTER_MS = 300;
/** Members drawn per card; the rest are counted, so a huge roster never floods the page. */
const SHOWN_MEMBERS = 150;

/** The roster box: typed text is applied when typing pauses or the box is left. */
function RosterBox({ count }: { count: number }) {
  const { t } = useI18n();
  const stored = useTeams((s) => s.rosterText);
  const [draft, setDraft] = useState<string | null>(null);
  const timer = useRef<number | undefined>(undefined);
  const pending = useRef<string | null>(null);
  const flush = () => {
    window.clearTimeout(timer.current);
    const text = pending.current;
    pending.current = null;
    if (text !== null && text !== useTeams.getState().rosterText) {
      useTeams.getState().patch({ rosterText: text });
    }
  };
  useEffect(() => () => flush(), []);
  return (
    <div className="teams-roster">
      <div className="teams-row">
        <label htmlFor="teams-roster" className="teams-label">
          {t("teams.roster")}
        </label>
        <span className="teams-muted" data-testid="teams-count">
          {t("teams.nameCount", { count })}
        </span>
      </div>
      <textarea
        id="teams-roster"
        data-testid="teams-roster"
        className="teams-roster__text"
        spellCheck={false}
        rows={9}
        placeholder={t("teams.rosterPlaceholder")}
        value={draft ?? stored}
        onChange={(event) => {
          setDraft(event.target.value);
          pending.current = event.target.value;
          window.clearTimeout(timer.current);
          timer.current = window.setTimeout(flush, APPLY_AFTER_MS);
        }}
        onBlur={() => {
          flush();
          setDraft(null);
        }}
      />
    </div>
  );
}

function Stepper({
  label,
  value,
  min,
  max,
  onChange,
  testId,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  onChange: (n: number) => void;
  testId: string;
}) {
  const [typed, setTyped] = useState<string | null>(null);
  const applyTyped = (text: string) => {
    setTyped(null);
    if (text.trim() !== "") onChange(Number(text));
  };
  return (
    <div className="teams-stepper" role="group" aria-label={label}>
      <button
        type="button"
        className="teams-stepper__button"
        aria-label="−"
        disabled={value <= min}
        onClick={() => onChange(value - 1)}
      >
        −
      </button>
      <input
        className="teams-stepper__input"
        data-testid={testId}
        inputMode="numeric"
        aria-label={label}
        value={typed ?? String(value)}
        onChange={(event) => {
          const text = event.target.value;
          setTyped(text);
          const n = Number(text);
          // A whole number in range applies at once; anything else waits for Enter or leaving.
          if (/^\d+$/.test(text) && n >= min && n <= max) onChange(n);
        }}
        onBlur={(event) => applyTyped(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === "Enter") applyTyped(event.currentTarget.value);
        }}
      />
      <button
        type="button"
        className="teams-stepper__button"
        aria-label="+"
        disabled={value >= max}
        onClick={() => onChange(value + 1)}
      >
        +
      </button>
    </div>
  );
}

function SplitControls({ nameCount }: { nameCount: number }) {
  const { t } = useI18n();
  const splitMode = useTeams((s) => s.splitMode);
  const teamCount = useTeams((s) => s.teamCount);
  const teamSize = useTeams((s) => s.teamSize);
  const { setSplitMode, setTeamCount, setTeamSize } = useTeams.getState();
  const bySize = splitMode === "size";
  const { capped } = splitSize({ splitMode, teamCount, teamSize }, nameCount);
  return (
    <fieldset className="teams-fieldset">
      <legend className="visually-hidden">{t("teams.splitBy")}</legend>
      <div className="teams-segments" role="radiogroup" aria-label={t("teams.splitBy")}>
        <button
          type="button"
          role="radio"
          aria-checked={!bySize}
          className="teams-segment"
          onClick={() => setSplitMode("count")}
        >
          {t("teams.byCount")}
        </button>
        <button
          type="button"
          role="radio"
          aria-checked={bySize}
          className="teams-segment"
          data-testid="teams-by-size"
          onClick={() => setSplitMode("size")}
        >
          {t("teams.bySize")}
        </button>
      </div>
      {bySize ? (
        <Stepper
          key="size"
          label={t("teams.bySize")}
          value={teamSizeOf({ teamSize })}
          min={1}
          max={MAX_TEAM_SIZE}
          onChange={setTeamSize}
          testId="teams-size"
        />
      ) : (
        <Stepper
          key="count"
          label={t("teams.byCount")}
          value={teamCount}
          min={1}
          max={MAX_TEAMS}
          onChange={setTeamCount}
          testId="teams-team-count"
        />
      )}
      {bySize && capped && (
        <p className="teams-note" data-testid="teams-capped">
          {t("teams.sizeCapped", { max: MAX_TEAMS })}
        </p>
      )}
    </fieldset>
  );
}

function CaptainControls() {
  const { t } = useI18n();
  const mode = useTeams((s) => s.captainMode) ?? "off";
  const setCaptainMode = useTeams((s) => s.setCaptainMode);
  const choices = [
    ["off", t("teams.captainsOff")],
    ["random", t("teams.captainsRandom")],
    ["chosen", t("teams.captainsChosen")],
  ] as const;
  return (
    <div className="teams-captains">
      <span className="teams-label" id="teams-captains-label">
        {t("teams.captains")}
      </span>
      <div className="teams-segments" role="radiogroup" aria-labelledby="teams-captains-label">
        {choices.map(([value, label]) => (
          <button
            key={value}
            type="button"
            role="radio"
            aria-checked={mode === value}
            className="teams-segment"
            data-testid={`teams-captains-${value}`}
            onClick={() => setCaptainMode(value)}
          >
            {label}
          </button>
        ))}
      </div>
    </div>
  );
}

function VerifyLink({ path }: { path: string }) {
  return <CheckOnVerifyLink path={path} labelKey="teams.checkOnVerify" className="teams-verify" />;
}

function PickResult() {
  const { t } = useI18n();
  const pickedName = useTeams((s) => s.pickedName);
  const record = useTeams((s) => s.lastPickRecord);
  const inputs = useTeams((s) => s.lastPickInputs);
  if (pickedName === "") return null;
  const replay =
    record && record.domain === DOMAINS.winners && inputs
      ? { entries: memberEntries(inputs.names), options: { winnerCount: 1 } }
      : undefined;
  return (
    <div className="teams-picked" data-testid="teams-picked">
      <p className="teams-picked__name">{t("teams.picked", { name: pickedName })}</p>
      {record && record.domain === DOMAINS.winners && (
        <>
          <InlineReceipt record={record} inputs={replay} />
          {inputs && <VerifyLink path={nameDrawVerifyPath(record, inputs.names)} />}
        </>
      )}
    </div>
  );
}

/** The press on one member: a tap selects it, a drag carries it to another team. */
function useMoves() {
  const [selected, setSelected] = useState<{ name: string; team: number } | null>(null);
  const [dragging, setDragging] = useState<{ name: string; team: number } | null>(null);
  const gesture = useRef<MoveGesture | null>(null);

  // While a drag runs the page must not scroll under the finger.
  useEffect(() => {
    if (!dragging) return;
    const hold = (event: TouchEvent) => event.preventDefault();
    window.addEventListener("touchmove", hold, { passive: false });
    return () => window.removeEventListener("touchmove", hold);
  }, [dragging]);

  const moveTo = (target: number, who = selected) => {
    if (!who) return;
    useTeams.getState().moveParticipant(who.name, who.team, target);
    setSelected(null);
  };

  const pressHandlers = (name: string, team: number) => ({
    onPointerDown(event: React.PointerEvent<HTMLElement>) {
      if (event.button !== 0) return;
      event.currentTarget.setPointerCapture?.(event.pointerId);
      gesture.current = new MoveGesture(event.clientX, event.clientY, event.pointerType, () =>
        setDragging({ name, team }),
      );
    },
    onPointerMove(event: React.PointerEvent<HTMLElement>) {
      gesture.current?.move(event.clientX, event.clientY);
    },
    onPointerUp(event: React.PointerEvent<HTMLElement>) {
      const g = gesture.current;
      gesture.current = null;
      setDragging(null);
      if (!g) return;
      const result = g.end(event.clientX, event.clientY);
      if (result.kind === "tap") {
        setSelected((s) => (s && s.name === name && s.team === team ? null : { name, team }));
      } else if (result.kind === "drop") {
        const card = document
          .elementFromPoint(result.x, result.y)
          ?.closest<HTMLElement>("[data-team-index]");
        const target = card ? Number(card.dataset.teamIndex) : NaN;
        if (Number.isInteger(target)) moveTo(target, { name, team });
      }
    },
    onPointerCancel() {
      gesture.current?.cancel();
      gesture.current = null;
      setDragging(null);
    },
    onKeyDown(event: React.KeyboardEvent<HTMLElement>) {
      if (event.key !== "Enter" && event.key !== " ") return;
      event.preventDefault();
      setSelected((s) => (s && s.name === name && s.team === team ? null : { name, team }));
    },
  });

  return { selected, dragging, moveTo, pressHandlers, clear: () => setSelected(null) };
}

function TeamCard({
  index,
  members,
  moves,
}: {
  index: number;
  members: readonly string[];
  moves: ReturnType<typeof useMoves>;
}) {
  const { t } = useI18n();
  const name = useTeams((s) => s.teamNames[index] ?? "");
  const captainMode = useTeams((s) => s.captainMode);
  const captain = useTeams((s) => s.captains?.[index] ?? null);
  const captainRecord = useTeams((s) => s.captainRecords?.[index] ?? null);
  const captainInputs = useTeams((s) => s.captainInputs?.[index]);
  const { renameTeam, setCaptain } = useTeams.getState();
  const [typed, setTyped] = useState<string | null>(null);
  const fallback = t("teams.teamN", { n: index + 1 });
  const { selected, dragging } = moves;
  const canReceive = (selected && selected.team !== index) || (dragging && dragging.team !== index);
  const shown = members.slice(0, SHOWN_MEMBERS);

  return (
    <article
      className={`teams-card${canReceive ? " teams-card--target" : ""}`}
      data-team-index={index}
      data-testid="team-card"
      onClick={(event) => {
        if (
          selected &&
          selected.team !== index &&
          !(event.target as HTMLElement).closest("button, input, select, a")
        ) {
          moves.moveTo(index);
        }
      }}
    >
      <header className="teams-card__header">
        <input
          className="teams-card__name"
          aria-label={t("teams.teamName", { n: index + 1 })}
          data-testid="team-name"
          value={typed ?? name}
          placeholder={fallback}
          onChange={(event) => setTyped(event.target.value)}
          onBlur={(event) => {
            setTyped(null);
            if (event.target.value !== name) renameTeam(index, event.target.value);
          }}
          onKeyDown={(event) => {
            if (event.key === "Enter") event.currentTarget.blur();
          }}
        />
        <span className="teams-muted">{members.length}</span>
      </header>
      <ul className="teams-card__members">
        {shown.map((member) => {
          const isSelected = selected?.name === member && selected.team === index;
          return (
            <li key={member}>
              <button
                type="button"
                className={`teams-member${isSelected ? " teams-member--selected" : ""}${dragging?.name === member ? " teams-member--dragging" : ""}`}
                data-testid="team-member"
                aria-pressed={isSelected}
                {...moves.pressHandlers(member, index)}
              >
                {captain === member && <Crown aria-hidden="true" size={14} />}
                <span className="teams-member__text">{member}</span>
                {captain === member && (
                  <span className="teams-badge" data-testid="captain-badge">
                    {t(captainMode === "chosen" ? "teams.captainChosen" : "teams.captainRandom")}
                  </span>
                )}
              </button>
            </li>
          );
        })}
      </ul>
      {members.length > shown.length && (
        <p className="teams-muted">
          {t("teams.moreMembers", { count: members.length - shown.length })}
        </p>
      )}
      {canReceive && selected && (
        <button
          type="button"
          className="teams-button teams-button--small"
          onClick={() => moves.moveTo(index)}
        >
          {t("teams.moveHere", { name: selected.name })}
        </button>
      )}
      {captainMode === "chosen" && (
        <label className="teams-captain-pick">
          <span className="teams-muted">{t("teams.captain")}</span>
          <select
            value={captain ?? ""}
            data-testid="captain-select"
            onChange={(event) =>
              setCaptain(index, event.target.value === "" ? null : event.target.value)
            }
          >
            <option value="">{t("teams.noCaptain")}</option>
            {members.map((m) => (
              <option key={m} value={m}>
                {m}
              </option>
            ))}
          </select>
        </label>
      )}
      {captainMode === "random" && captainRecord && captainInputs && (
        <div data-testid="captain-receipt">
          <InlineReceipt
            record={captainRecord}
            inputs={{ entries: memberEntries(captainInputs), options: { winnerCount: 1 } }}
            label={t("teams.captainDraw")}
          />
          <VerifyLink path={nameDrawVerifyPath(captainRecord, captainInputs)} />
        </div>
      )}
    </article>
  );
}

/** The Teams tool: roster, split, captains, pick and the teams with their receipts. */
export function TeamsPage() {
  const { t } = useI18n();
  const rosterTextValue = useTeams((s) => s.rosterText);
  const teams = useTeams((s) => s.teams);
  const record = useTeams((s) => s.lastRecord);
  const inputs = useTeams((s) => s.lastRecordInputs);
  const names = useMemo(() => parseRoster(rosterTextValue), [rosterTextValue]);
  const [message, setMessage] = useState<string | null>(null);
  const moves = useMoves();
  const namer = (n: number) => t("teams.teamN", { n });

  const generate = () => {
    const store = useTeams.getState();
    if (!store.generateTeams(namer)) {
      setMessage(t("teams.addNamesSplit"));
      return;
    }
    setMessage(null);
    moves.clear();
    const after = useTeams.getState();
    announce(splitAnnouncement(after.teams, after.teamNames, namer));
  };
  const pick = () => {
    const picked = useTeams.getState().pickName();
    if (picked === undefined) {
      setMessage(t("teams.addNamesPick"));
      return;
    }
    setMessage(null);
    announce(t("teams.picked", { name: picked }));
  };
  const applyDemo = (list: readonly string[]) => {
    useTeams.getState().replaceWithDemo(list);
    setMessage(null);
  };

  return (
    <section className="teams-page" aria-labelledby="teams-title">
      <header className="teams-page__header">
        <h1 id="teams-title" className="teams-page__title">
          <Users aria-hidden="true" size={26} />
          {t("menu.teams")}
        </h1>
      </header>
      <div className="teams-page__body">
        <div className="teams-panel">
          <RosterBox count={names.length} />
          {names.length === 0 && (
            <div className="teams-chips">
              <button
                type="button"
                className="teams-chip"
                data-testid="teams-demo-class"
                onClick={() => applyDemo(DEMO_CLASS)}
              >
                {t("teams.demoClass")}
              </button>
              <button type="button" className="teams-chip" onClick={() => applyDemo(PARTY_OF_8)}>
                {t("teams.partyOf8")}
              </button>
            </div>
          )}
          <SplitControls nameCount={names.length} />
          <CaptainControls />
          <div className="teams-actions">
            <button
              type="button"
              className="teams-button teams-button--primary"
              data-testid="teams-generate"
              onClick={generate}
            >
              <Shuffle aria-hidden="true" size={18} />
              {t("teams.generate")}
            </button>
            <button type="button" className="teams-button" data-testid="teams-pick" onClick={pick}>
              <UserRound aria-hidden="true" size={18} />
              {t("teams.pick")}
            </button>
          </div>
          {message && (
            <p className="teams-note teams-note--error" role="alert" data-testid="teams-message">
              {message}
            </p>
          )}
          <PickResult />
        </div>
        <div className="teams-result">
          {teams.length === 0 ? (
            <p className="teams-empty">{t("teams.addNamesHint")}</p>
          ) : (
            <>
              <p className="teams-muted">{t("teams.moveHint")}</p>
              <div className="teams-grid" data-testid="teams-grid">
                {teams.map((members, i) => (
                  <TeamCard key={i} index={i} members={members} moves={moves} />
                ))}
              </div>
              {record && record.domain === DOMAINS.teams && (
                <div className="teams-split-receipt" data-testid="split-receipt">
                  <InlineReceipt record={record} inputs={inputs} label={t("teams.splitReceipt")} />
                </div>
              )}
            </>
          )}
        </div>
      </div>
    </section>
  );
}
