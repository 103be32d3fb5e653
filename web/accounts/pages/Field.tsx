import { useId, type InputHTMLAttributes } from "react";

interface FieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "onChange"> {
  readonly label: string;
  readonly value: string;
  readonly onValue: (value: string) => void;
}

/** A labelled text field of the account forms. */
export function Field({ label, value, onValue, ...input }: FieldProps) {
  const id = useId();
  return (
    <div className="account-field">
      <label htmlFor={id}>{label}</label>
      <input
        id={id}
        className="account-input"
        value={value}
        onChange={(event) => onValue(event.target.value)}
        {...input}
      />
    </div>
  );
}
