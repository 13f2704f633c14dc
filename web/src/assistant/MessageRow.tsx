import { Briefcase, Flag, User } from "lucide-react";
import { formatMessageTime, type Message, type Sender } from "./message";
import { renderMessageText } from "./renderMessageText";

const avatarClasses = "w-8 h-8 rounded-full flex items-center justify-center flex-shrink-0";
const bubbleClasses = "max-w-[75%] rounded-2xl px-4 py-3";
const greenGradient = "bg-gradient-to-br from-brand-green to-brand-green-dark";

function Avatar({ sender }: { sender: Sender }) {
  return sender === "user" ? (
    <div className={`${avatarClasses} ${greenGradient}`}>
      <User size={16} className="text-white" />
    </div>
  ) : (
    <div className={`${avatarClasses} bg-white border-2 border-brand-green`}>
      <Briefcase size={16} className="text-brand-green-dark" />
    </div>
  );
}

interface ReportButtonProps {
  reported: boolean;
  onReport: () => void;
}

function ReportButton({ reported, onReport }: ReportButtonProps) {
  return (
    <button
      type="button"
      onClick={onReport}
      disabled={reported}
      title={reported ? "Reported" : "Report message"}
      className={`flex items-center gap-1 transition-colors ${
        reported ? "text-brand-green cursor-default" : "text-gray-400 hover:text-gray-600 active:text-gray-700"
      }`}
    >
      <Flag size={12} />
      <span className="text-xs">{reported ? "Thanks!" : "Report"}</span>
    </button>
  );
}

interface MessageRowProps {
  message: Message;
  /** Only for assistant messages. */
  reported: boolean;
  onReport: () => void;
}

/** One message of the conversation: avatar and bubble, mirrored for the user's own messages. */
export function MessageRow({ message, reported, onReport }: MessageRowProps) {
  const fromUser = message.sender === "user";
  return (
    <div className={`flex items-start gap-2 ${fromUser ? "flex-row-reverse" : "flex-row"}`}>
      <Avatar sender={message.sender} />
      <div
        className={`${bubbleClasses} ${
          fromUser ? `${greenGradient} text-white rounded-tr-none` : "bg-white text-gray-800 shadow-md rounded-tl-none"
        }`}
      >
        <p className="text-sm leading-relaxed whitespace-pre-wrap break-words">{renderMessageText(message.text)}</p>
        <div className={`flex items-center justify-between gap-3 mt-2 ${fromUser ? "text-white/70" : "text-gray-400"}`}>
          <span className="text-xs">{formatMessageTime(message.timestamp)}</span>
          {!fromUser && <ReportButton reported={reported} onReport={onReport} />}
        </div>
      </div>
    </div>
  );
}

/** The assistant's row while a reply is pending: three bouncing dots, each a tenth of a second behind. */
export function TypingIndicator() {
  return (
    <div className="flex items-start gap-2 flex-row">
      <Avatar sender="assistant" />
      <div className={`${bubbleClasses} bg-white shadow-md rounded-tl-none`}>
        <div className="flex items-center gap-1 py-1">
          {["0s", "0.1s", "0.2s"].map((delay) => (
            <span key={delay} className="w-2 h-2 bg-brand-green rounded-full animate-bounce" style={{ animationDelay: delay }} />
          ))}
        </div>
      </div>
    </div>
  );
}
