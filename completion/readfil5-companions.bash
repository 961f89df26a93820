# bash completion for readfil5's two companions: readfil5-csv (its two
# commands, their options and the values these take, and file names for the
# CSV and the list) and readfil5-dir (its four commands, --paper and its two
# sizes for pdf and print, and file names: one DIR file, and for pdf the PDF
# to write after it). One file for both, installed under the name of each, as
# bash-completion loads a completion by the name of its program.

# Sets cur to the word being completed and option to the word before it, the
# option whose value cur may be: bash splits --delimiter=; at the equals sign,
# so the option is then the word before that.
_readfil5_companion_current() {
  cur=${COMP_WORDS[COMP_CWORD]} option=''
  ((COMP_CWORD > 0)) && option=${COMP_WORDS[COMP_CWORD - 1]}
  if [[ $option == = ]] && ((COMP_CWORD > 1)); then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $cur == = ]]; then
    cur=''
  fi
}

# _readfil5_companion_words OPTION...: goes through the words before the one
# being completed as both command lines read them (a command word, then
# options and names in any order; "--" ends the options, "-" is a name) and
# sets the caller's command, files (how many names follow the command), used
# (the options given, each between blanks) and ended (after "--"). The OPTIONs
# take a value: as the next word, after an equals sign, or right after a short
# one (-d;). Fails when help or the version is asked for: nothing follows
# them.
_readfil5_companion_words() {
  local takes=" $* " word i
  command='' files=0 used=' ' ended=0
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    if ((ended)); then
      files=$((files + 1))
      continue
    fi
    case $word in
      -h | --help | -V | --version) return 1 ;;
      --) [[ -n $command ]] && ended=1 ;;
      -) files=$((files + 1)) ;; # standard input or output
      --*=*) used+="${word%%=*} " ;;
      -*)
        if [[ $takes == *" $word "* ]]; then
          used+="$word "
          # The value follows, after an equals sign or as the next word.
          [[ ${COMP_WORDS[i + 1]-} == = ]] && i=$((i + 1))
          i=$((i + 1))
        elif [[ $word != --* && $takes == *" ${word:0:2} "* ]]; then
          used+="${word:0:2} "
        else
          used+="$word "
        fi
        ;;
      *)
        if [[ -z $command ]]; then
          command=$word
        else
          files=$((files + 1))
        fi
        ;;
    esac
  done
  return 0
}

_readfil5_csv() {
  local cur option command files used ended
  COMPREPLY=()
  _readfil5_companion_current
  _readfil5_companion_words -d --delimiter -e --encoding --columns || return 0
  if ((!ended)); then
    case $option in
      -d | --delimiter)
        # readline quotes ; and | as it quotes file names.
        local separator
        for separator in ',' ';' '|' tab; do
          [[ $separator == "$cur"* ]] && COMPREPLY+=("$separator")
        done
        return 0
        ;;
      -e | --encoding)
        mapfile -t COMPREPLY < <(compgen -W 'utf-8 windows-1252 iso-8859-1' -- "$cur")
        return 0
        ;;
      --columns)
        mapfile -t COMPREPLY < <(compgen -W 'first,second,key first,key,second second,first,key
          second,key,first key,first,second key,second,first' -- "$cur")
        return 0
        ;;
    esac
  fi
  local options=''
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      options='-h --help -V --version'
    else
      options='to-csv to-list'
    fi
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  if ((!ended)) && [[ $cur == -* ]]; then
    local offered='-d --delimiter -e --encoding --raw --header --columns'
    if [[ $command == to-list ]]; then
      offered+=' --no-header'
    else
      offered+=' --lf --bom'
    fi
    for option in $offered -h --help -V --version; do
      [[ $used == *" $option "* ]] && continue
      # --header and --no-header exclude each other, and --raw and -e.
      [[ $option == --*header && $used == *header* ]] && continue
      [[ $option == --raw && $used =~ \ (-e|--encoding)\  ]] && continue
      [[ $option =~ ^(-e|--encoding)$ && $used == *" --raw "* ]] && continue
      [[ $option =~ ^(-d|--delimiter)$ && $used =~ \ (-d|--delimiter)\  ]] && continue
      [[ $option =~ ^(-e|--encoding)$ && $used =~ \ (-e|--encoding)\  ]] && continue
      options+="$option "
    done
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  ((files >= 2)) && return 0
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

_readfil5_dir() {
  local cur option command files used ended
  COMPREPLY=()
  _readfil5_companion_current
  _readfil5_companion_words --paper || return 0
  if [[ -z $command ]]; then
    if [[ $cur == -* ]]; then
      mapfile -t COMPREPLY < <(compgen -W '-h --help -V --version' -- "$cur")
    else
      mapfile -t COMPREPLY < <(compgen -W 'view edit pdf print' -- "$cur")
    fi
    return 0
  fi
  local takesPaper=0 most=1
  [[ $command == pdf || $command == print ]] && takesPaper=1
  [[ $command == pdf ]] && most=2
  if ((takesPaper && !ended)) && [[ $option == --paper ]]; then
    mapfile -t COMPREPLY < <(compgen -W 'a4 letter' -- "$cur")
    return 0
  fi
  if ((!ended)) && [[ $cur == -* ]]; then
    local options='-h --help -V --version'
    ((takesPaper)) && [[ $used != *" --paper "* ]] && options="--paper $options"
    mapfile -t COMPREPLY < <(compgen -W "$options" -- "$cur")
    return 0
  fi
  ((files >= most)) && return 0
  mapfile -t COMPREPLY < <(compgen -f -- "$cur")
}

complete -o filenames -F _readfil5_csv readfil5-csv
complete -o filenames -F _readfil5_dir readfil5-dir
