#!/usr/bin/env bash
# One vorlanta-batch share per task of a Slurm job array, over a folder that every node sees at the
# same path (a network file system). The tasks together do the job once: each takes the pictures
# whose path hashes to its share, and they may all write into one output tree.
#
#   sbatch --array=1-16 deploy/slurm-array.sh SOURCE OUTPUT JOB [JOB OPTIONS...]
#   sbatch --array=1-16 deploy/slurm-array.sh /srv/photos /srv/thumbs worh --width 800 --subfolders
#
# Each task's standard output (the --json objects, one a line, then its summary) goes to
# vorlanta-ARRAYJOB_TASK.jsonl in the folder sbatch was called from; its standard error (messages,
# each failed picture's reason) to the .err file beside it. A task exits 1 when some of its
# pictures failed, 2 when it did not run, 143 when Slurm stopped it (scancel, the time limit, a
# preemption: SIGTERM ends vorlanta-batch as Ctrl+C does, finishing no picture by halves).
# VORLANTA_BATCH names the program when it is not on PATH. The task passes --threads
# SLURM_CPUS_PER_TASK, so it keeps to its CPUs even where Slurm enforces neither an affinity nor a
# cgroup quota (TaskPlugin=task/none); without it vorlanta-batch would follow those two itself.
#
# Retries. A task that runs again (requeued after a node failure or a preemption, or resubmitted
# after it was cut short) meets the outputs it wrote the first time: without --skip-existing it
# reports each as output-exists and ends with status 1, although the pictures it had not done are
# done. With --skip-existing among the job's options it leaves them alone and ends with status 0.
# To run one share again by itself, name it with SHARD (then no array is needed):
#   sbatch --export=ALL,SHARD=3/16 deploy/slurm-array.sh SOURCE OUTPUT JOB [OPTIONS...] --skip-existing
#SBATCH --job-name=vorlanta-batch
#SBATCH --output=vorlanta-%A_%a.jsonl
#SBATCH --error=vorlanta-%A_%a.err
#SBATCH --cpus-per-task=4
set -euo pipefail

if [ $# -lt 3 ] || { [ -z "${SLURM_ARRAY_TASK_ID:-}" ] && [ -z "${SHARD:-}" ]; }; then
  echo "usage: sbatch --array=1-N $0 SOURCE OUTPUT JOB [JOB OPTIONS...]" >&2
  echo "       sbatch --export=ALL,SHARD=K/N $0 SOURCE OUTPUT JOB [JOB OPTIONS...]" >&2
  exit 2
fi
source_folder=$1
output_folder=$2
job=$3
shift 3

if [ -n "${SHARD:-}" ]; then
  shard=$SHARD
else
  # Array indices may start anywhere (--array=0-15): the share is the task's place in the array.
  shard=$((SLURM_ARRAY_TASK_ID - ${SLURM_ARRAY_TASK_MIN:-1} + 1))/${SLURM_ARRAY_TASK_COUNT:?}
fi

threads=()
if [ -n "${SLURM_CPUS_PER_TASK:-}" ]; then threads=(--threads "$SLURM_CPUS_PER_TASK"); fi
exec "${VORLANTA_BATCH:-vorlanta-batch}" "$job" "$@" \
  --out "$output_folder" --create-output "${threads[@]}" \
  --shard "$shard" --json "$source_folder"
